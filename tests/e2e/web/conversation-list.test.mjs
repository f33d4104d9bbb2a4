// The message list of a long conversation in Chromium against the real service: the history is
// written into the service's database before it starts, the page mounts only the messages in
// sight, scrolling up offers the way back to the latest message, selected text gets its toolbar,
// and new replies keep the bottom in sight.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { runService } from '../lib/service.mjs';
import { DEMO, conversation, send, signedInChat, withContexts } from './chats.mjs';
import { launchBrowser, webDist } from './support.mjs';

const BOT = 'Nova';
const SEEDED = 300;
const HOUR = 3_600_000;

// Alternating questions and answers over the last four days, some of them several lines long so
// that rows differ in height.
function seedConversation(dataDir) {
  const start = Date.now() - 4 * 24 * HOUR;
  const step = Math.floor((4 * 24 * HOUR - HOUR) / SEEDED);
  const sql = `
    INSERT OR IGNORE INTO conversations (id, user_id, agent_id, created_at)
      SELECT 'seeded-conversation', u.id, a.id, ${start}
      FROM users u JOIN agents a ON a.name = '${BOT}'
      WHERE u.email = '${DEMO.email}';
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${SEEDED - 1})
    INSERT INTO messages (id, conversation_id, turn_id, sender_type, content, extra, created_at)
      SELECT 'seeded-' || i, c.id, 'seeded-turn-' || (i / 2),
             CASE WHEN i % 2 = 0 THEN 'USER' ELSE 'AGENT' END,
             'Seeded message ' || i || CASE WHEN i % 3 = 0
               THEN char(10) || char(10) || 'A second paragraph.' || char(10) || char(10) || 'And a third.'
               ELSE '' END,
             '{}', ${start} + i * ${step}
      FROM n, conversations c
      JOIN users u ON u.id = c.user_id JOIN agents a ON a.id = c.agent_id
      WHERE u.email = '${DEMO.email}' AND a.name = '${BOT}';`;
  execFileSync('sqlite3', [join(dataDir, 'korvi.sqlite3'), sql]);
}

// The demo account and its bots are written just after the service starts listening.
async function demoReady(dataDir) {
  const query = `SELECT count(*) FROM agents WHERE name = '${BOT}';`;
  for (let i = 0; i < 100; i += 1) {
    const found = execFileSync('sqlite3', [join(dataDir, 'korvi.sqlite3'), query], { encoding: 'utf8' });
    if (found.trim() === '1') return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`no bot ${BOT} in the demo workspace`);
}

const shared = { service: undefined, browser: undefined, dataDir: undefined };
before(async () => {
  shared.dataDir = mkdtempSync(join(tmpdir(), 'korvi-list-e2e-'));
  const args = ['--web-dir', webDist, '--demo', '--bot-pace-ms', '20'];
  // The first start makes the database and the demo account; the history goes in between.
  const first = await runService({ dataDir: shared.dataDir, args });
  await demoReady(shared.dataDir);
  await first.stop();
  seedConversation(shared.dataDir);
  shared.service = await runService({ dataDir: shared.dataDir, args });
  shared.browser = await launchBrowser();
});
after(async () => {
  await shared.browser?.close();
  await shared.service?.stop();
  rmSync(shared.dataDir, { recursive: true, force: true });
});

const items = (page) =>
  conversation(page).getByRole('list', { name: 'Messages' }).locator(':scope > li');
const jumpButton = (page) =>
  conversation(page).getByRole('button', { name: 'Jump to the latest message' });

const scroller = (page) => conversation(page).locator('.korvi-chat-scroller');

// How far the list is from its bottom, in pixels.
const distanceFromBottom = (page) =>
  scroller(page).evaluate((box) => box.scrollHeight - box.scrollTop - box.clientHeight);

// Waits until the list shows its very bottom.
async function atBottom(page) {
  const box = await scroller(page).elementHandle();
  await page.waitForFunction((el) => el.scrollHeight - el.scrollTop - el.clientHeight < 2, box, {
    timeout: 5000,
  });
}

async function scrollUp(page, times) {
  const box = await scroller(page).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let i = 0; i < times; i += 1) {
    await page.mouse.wheel(0, -600);
    await page.waitForTimeout(30);
  }
}

test('a long history mounts only what is in sight and comes back to the latest message', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, BOT);
    const last = items(page).filter({ hasText: `Seeded message ${SEEDED - 1}` });
    await last.waitFor();

    // Every message and day separator is counted, but only a screenful or so is in the page.
    const setSize = Number(await last.getAttribute('aria-setsize'));
    assert.ok(setSize >= 200, `the list holds ${setSize} rows`);
    const mounted = await items(page).count();
    assert.ok(mounted < 60, `${mounted} of ${setSize} rows are mounted`);
    await atBottom(page);

    // Up the list: older messages mount, the newest leave, and the way back appears.
    await scrollUp(page, 12);
    await jumpButton(page).waitFor();
    assert.equal((await jumpButton(page).textContent()).trim(), 'Latest');
    assert.equal(await last.count(), 0);
    assert.ok((await items(page).count()) < 60);

    await jumpButton(page).click();
    await last.waitFor();
    await atBottom(page);
    await jumpButton(page).waitFor({ state: 'detached' });
  }));

test('selected text gets a toolbar: Copy turns to Copied, Edit only on the person’s own message, Escape hides it', (t) =>
  withContexts(t, shared, 1, async (context) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: shared.service.origin });
    const page = await signedInChat(shared.service.origin, context, BOT);
    const toolbar = page.getByRole('toolbar', { name: 'Selected text' });

    const own = items(page).filter({ hasText: `Seeded message ${SEEDED - 2}` });
    await own.getByText(`Seeded message ${SEEDED - 2}`).click({ clickCount: 3 });
    await toolbar.waitFor();
    assert.deepEqual(await toolbar.getByRole('button').allTextContents(), ['Ask', 'Copy', 'Edit']);
    await toolbar.getByRole('button', { name: 'Copy' }).click();
    await toolbar.getByRole('button', { name: 'Copied' }).waitFor();
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /Seeded message 298/);
    await page.keyboard.press('Escape');
    await toolbar.waitFor({ state: 'detached' });

    const reply = items(page).filter({ hasText: `Seeded message ${SEEDED - 1}` });
    await reply.getByText(`Seeded message ${SEEDED - 1}`).click({ clickCount: 3 });
    await toolbar.waitFor();
    assert.deepEqual(await toolbar.getByRole('button').allTextContents(), ['Ask', 'Copy']);
    const [bar, selection] = await Promise.all([
      toolbar.boundingBox(),
      page.evaluate(() => {
        const r = document.getSelection().getRangeAt(0).getBoundingClientRect();
        return { top: r.top, bottom: r.bottom };
      }),
    ]);
    assert.ok(bar.y + bar.height <= selection.top || bar.y >= selection.bottom, 'the toolbar does not cover the text');
    // A click elsewhere collapses the selection and takes the toolbar away.
    await page.mouse.click(5, 400);
    await toolbar.waitFor({ state: 'detached' });
  }));

test('new replies keep the bottom in sight; scrolled away, the button says a reply is coming', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, BOT);
    await items(page).filter({ hasText: `Seeded message ${SEEDED - 1}` }).waitFor();

    await send(page, '/demo echo Kept in sight');
    await items(page).filter({ hasText: 'Kept in sight' }).nth(1).waitFor();
    await conversation(page).locator('.korvi-chat-caret').waitFor({ state: 'detached' });
    await atBottom(page);

    // Many short lines: a reply that streams for a few seconds and grows the list as it does.
    const lines = Array.from({ length: 60 }, (_, i) => `Line ${i + 1} of a reply that takes its time.`);
    await send(page, `/demo echo Coming up\n${lines.join('\n')}`);
    await conversation(page).locator('.korvi-chat-caret').waitFor();
    await scrollUp(page, 4);
    await jumpButton(page).waitFor();
    assert.equal((await jumpButton(page).textContent()).trim(), 'New reply');
    // Away from the bottom, the growing reply does not pull the list down.
    const away = await distanceFromBottom(page);
    await page.waitForTimeout(400);
    assert.ok((await distanceFromBottom(page)) >= away, 'the list stayed where it was left');

    await jumpButton(page).click();
    await jumpButton(page).waitFor({ state: 'detached' });
    await atBottom(page);
    // Following again: the reply keeps growing and the list keeps up with it.
    assert.ok(await conversation(page).locator('.korvi-chat-caret').count(), 'still streaming');
    const height = await scroller(page).evaluate((box) => box.scrollHeight);
    await page.waitForFunction(
      ([box, before]) => box.scrollHeight > before + 50,
      [await scroller(page).elementHandle(), height],
    );
    await atBottom(page);
  }));
