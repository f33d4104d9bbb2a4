// Conversations in Chromium against the real service, signed in as the demo account: a reply
// streams in, the page reconnects by itself when the service restarts mid-reply, and a second
// browser of the same person sees a turn as it happens.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { runService } from '../lib/service.mjs';
import { conversation, send, signedInChat, withContexts } from './chats.mjs';
import { launchBrowser, webDist } from './support.mjs';

// Slow enough that a reply is seen half-written, fast enough to keep the test short.
const PACE_MS = '60';

/** One service on a data folder that outlives restarts, on the same port each time. */
function restartableService() {
  const dataDir = mkdtempSync(join(tmpdir(), 'korvi-chat-e2e-'));
  const args = ['--web-dir', webDist, '--demo', '--bot-pace-ms', PACE_MS];
  const service = { origin: undefined, log: [], running: undefined };
  service.start = async (port = 0) => {
    service.running = await runService({ dataDir, port, args });
    service.origin = service.running.origin;
    service.log = service.running.log;
  };
  service.stop = async () => {
    await service.running?.stop();
  };
  service.restart = async () => {
    const port = new URL(service.origin).port;
    await service.stop();
    await service.start(port);
  };
  service.remove = async () => {
    await service.stop();
    rmSync(dataDir, { recursive: true, force: true });
  };
  return service;
}

const shared = { service: restartableService(), browser: undefined };
before(async () => {
  await shared.service.start();
  shared.browser = await launchBrowser();
});
after(async () => {
  await shared.browser?.close();
  await shared.service.remove();
});

const messages = (page) => conversation(page).getByRole('list', { name: 'Messages' }).locator(':scope > li');
const caret = (page) => conversation(page).locator('.korvi-chat-caret');

test('a sent message gets a reply that streams in', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, 'Nova');
    await send(page, 'Hello from the test');
    const list = messages(page);
    await list.filter({ hasText: 'Hello from the test' }).waitFor();
    // Half-written: the caret shows and the text keeps growing.
    await caret(page).waitFor();
    const reply = list.last();
    await page.waitForFunction((el) => el.textContent.length > 30, await reply.elementHandle());
    const early = (await reply.textContent()).length;
    await page.waitForFunction(([el, n]) => el.textContent.length > n + 10, [await reply.elementHandle(), early]);
    await caret(page).waitFor({ state: 'detached', timeout: 30000 });
    assert.match(await reply.textContent(), /Hello from the test/);
    assert.equal(await conversation(page).getByRole('button', { name: 'Stop' }).count(), 0);
  }));

test('a second browser of the same person sees the turn live', (t) =>
  withContexts(t, shared, 2, async (laptop, phone) => {
    const first = await signedInChat(shared.service.origin, laptop, 'Rhea');
    const second = await signedInChat(shared.service.origin, phone, 'Rhea');
    await send(first, 'Seen on both screens?');
    await messages(second).filter({ hasText: 'Seen on both screens?' }).waitFor();
    // The reply runs on the second screen while it is still being written.
    await caret(second).waitFor();
    await caret(second).waitFor({ state: 'detached', timeout: 30000 });
    const mine = await messages(first).last().textContent();
    const theirs = await messages(second).last().textContent();
    assert.equal(theirs, mine);
  }));

test('the page reconnects by itself after the service restarts mid-reply', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, 'Pim');
    await send(page, 'First question');
    await caret(page).waitFor();
    await caret(page).waitFor({ state: 'detached', timeout: 30000 });
    await send(page, '/demo long');
    await caret(page).waitFor();
    await page.waitForFunction((el) => el.textContent.length > 40, await messages(page).last().elementHandle());

    await shared.service.stop();
    await conversation(page).getByRole('status').filter({ hasText: 'Reconnecting…' }).waitFor();
    await shared.service.start(new URL(shared.service.origin).port);
    await conversation(page).getByText('Reconnecting…').waitFor({ state: 'detached', timeout: 20000 });

    // The history came back whole: both questions and the finished reply, nothing doubled.
    const texts = await messages(page).allTextContents();
    assert.equal(texts.filter((text) => text.includes('First question')).length, 2, texts.join('\n'));
    assert.equal(texts.filter((text) => text.includes('/demo long')).length, 1, texts.join('\n'));
    assert.equal(await caret(page).count(), 0);

    // And the conversation is live again.
    await send(page, 'Still there?');
    await caret(page).waitFor();
    await caret(page).waitFor({ state: 'detached', timeout: 30000 });
    assert.match(await messages(page).last().textContent(), /Still there\?/);
  }));
