// Notifications in Chromium against the real service, signed in as the demo account twice: a
// bot asking for a yes raises a toast on the other screen that opens its chat, and reading on
// one screen clears the count on the other.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { callApi, repo, signInOnPage, useServiceAndBrowser } from './support.mjs';

const DEMO = { email: 'demo@korvi.local', password: 'korvi-demo-2025' };
const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '20']);

/** A signed-in page of the demo account with its conversation with `bot` open. */
async function openChat(context, bot) {
  const page = await context.newPage();
  page.korviLog = [];
  page.on('console', (message) => page.korviLog.push(`[${message.type()}] ${message.text()}`));
  page.on('pageerror', (error) => page.korviLog.push(`[pageerror] ${error.message}`));
  await page.goto(`${shared.service.origin}/`);
  await signInOnPage(page, DEMO.email, DEMO.password);
  await page.getByRole('navigation', { name: 'Main' }).waitFor();
  await page.keyboard.press('Control+K');
  await page.getByRole('combobox', { name: 'Search or run a command' }).fill(`@${bot.slice(0, 3)}`);
  await page.getByRole('option', { name: `Talk to ${bot}` }).waitFor();
  await page.keyboard.press('Enter');
  await conversation(page).waitFor();
  return page;
}

const conversation = (page) => page.getByRole('region', { name: 'Conversation' });
const bell = (page) => page.getByRole('button', { name: /^Notifications/ });
const toasts = (page) => page.getByRole('list', { name: 'New notifications' }).getByRole('listitem');

async function send(page, text) {
  const box = conversation(page).getByRole('textbox', { name: 'Message' });
  await box.fill(text);
  await box.press('Enter');
}

/** Runs `body` with two fresh browser contexts; keeps screenshots and logs when it fails. */
async function withTwoContexts(t, body) {
  const contexts = [];
  for (let i = 0; i < 2; i += 1) {
    contexts.push(await shared.browser.newContext({ viewport: { width: 1200, height: 760 } }));
  }
  try {
    await body(...contexts);
  } catch (error) {
    const dir = join(repo, 'test-results/web');
    mkdirSync(dir, { recursive: true });
    const base = join(dir, t.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 80));
    const logs = [];
    for (const [i, context] of contexts.entries()) {
      for (const [j, page] of context.pages().entries()) {
        await page.screenshot({ path: `${base}-${i}-${j}.png` }).catch(() => {});
        logs.push(`== page ${i}.${j}\n${(page.korviLog ?? []).join('\n')}`);
      }
    }
    writeFileSync(`${base}.log`, `${error?.stack ?? error}\n\n${logs.join('\n')}\n\n== service\n${shared.service.log.join('')}`);
    throw error;
  } finally {
    for (const context of contexts) await context.close();
  }
}

test('a bot asking for a yes raises a toast on the other screen, and the toast opens its chat', (t) =>
  withTwoContexts(t, async (laptop, phone) => {
    const watcher = await openChat(laptop, 'Nova');
    const novaChat = await conversation(watcher).getAttribute('data-conversation');
    const asker = await openChat(phone, 'Rhea');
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
  withTwoContexts(t, async (laptop, phone) => {
    const first = await openChat(laptop, 'Nova');
    const second = await openChat(phone, 'Nova');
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
