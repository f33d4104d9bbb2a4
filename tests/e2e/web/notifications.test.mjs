// Notifications in Chromium against the real service, signed in as the demo account twice: a
// bot asking for a yes raises a toast on the other screen that opens its chat, and reading on
// one screen clears the count on the other.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, send, signedInChat, withContexts } from './chats.mjs';
import { callApi, useServiceAndBrowser } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '20']);

const bell = (page) => page.getByRole('button', { name: /^Notifications/ });
const toasts = (page) => page.getByRole('list', { name: 'New notifications' }).getByRole('listitem');

test('a bot asking for a yes raises a toast on the other screen, and the toast opens its chat', (t) =>
  withContexts(t, shared, 2, async (laptop, phone) => {
    const watcher = await signedInChat(shared.service.origin, laptop, 'Nova');
    const novaChat = await conversation(watcher).getAttribute('data-conversation');
    const asker = await signedInChat(shared.service.origin, phone, 'Rhea');
    await send(asker, '/demo permission');
    await conversation(asker).getByRole('group', { name: 'Permission request' }).waitFor();

    // The screen showing Rhea's chat sees the request there: no toast of its own.
    const toast = toasts(watcher).first();
    await toast.waitFor();
    assert.equal(await toasts(asker).count(), 0);

    await toast.getByRole('button').first().click();
    await toast.waitFor({ state: 'detached' });
    await conversation(watcher).getByRole('group', { name: 'Permission request' }).waitFor();
    assert.notEqual(await conversation(watcher).getAttribute('data-conversation'), novaChat);
  }));

test('marking everything read on one screen clears the count on the other', (t) =>
  withContexts(t, shared, 2, async (laptop, phone) => {
    const first = await signedInChat(shared.service.origin, laptop, 'Nova');
    const second = await signedInChat(shared.service.origin, phone, 'Nova');
    const made = await callApi(shared.service.origin, 'POST', '/dev/notifications/digest', {
      body: { email: DEMO.email, period: 'daily' },
    });
    assert.ok(made.data?.notification, JSON.stringify(made));

    // A summary names no bot, so it waits unread on both screens.
    await bell(first).and(first.getByRole('button', { name: /unread$/ })).waitFor();
    await bell(second).and(second.getByRole('button', { name: /unread$/ })).waitFor();
    await bell(first).click();
    await first.getByRole('button', { name: 'Mark all read' }).click();
    await second.getByRole('button', { name: 'Notifications', exact: true }).waitFor();
    assert.equal(await bell(first).getAttribute('aria-label'), 'Notifications');
  }));
