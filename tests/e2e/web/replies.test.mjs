// Every kind of bot reply the practice bot can show, drawn by the real interface against the real
// service: rich blocks, the trace with its tool chips, a talk with another bot, cards and files.
// With KORVI_SCREENSHOTS set to a folder, one picture of each reply is kept there.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import {
  callApi,
  signInOnPage,
  storedSession,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '2']);
const shots = process.env.KORVI_SCREENSHOTS;

async function chatWith(page, bot) {
  await signInOnPage(page, DEMO.email, DEMO.password);
  await waitForWorkspace(page);
  await openChat(page, bot);
  return conversation(page);
}

/**
 * Sends `text` and returns its reply once it has finished. The N-th message a page sends in a chat
 * gets the reply placeholder "pending-N", which keeps its id while it streams; finding the reply by
 * it holds in a list that mounts only the rows in view.
 */
async function ask(page, text) {
  const chat = conversation(page);
  const sent = page.korviSent ?? 0;
  page.korviSent = sent + 1;
  await send(page, text);
  const reply = chat.locator(`li[data-message-id="pending-${sent}"]`);
  await reply.waitFor();
  await chat.locator('li.korvi-chat-assistant[aria-busy="true"]').waitFor({ state: 'detached' });
  return reply;
}

async function keepPicture(reply, what) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  // A reply taller than the window is pictured in a window tall enough to hold all of it.
  const page = reply.page();
  const before = page.viewportSize();
  const { height } = (await reply.boundingBox()) ?? { height: 0 };
  if (height > before.height - 240) {
    await page.setViewportSize({ width: before.width, height: Math.min(Math.ceil(height) + 320, 6000) });
  }
  await reply.scrollIntoViewIfNeeded();
  // Away from the reply, so its hover actions stay hidden in the picture.
  await page.mouse.move(1, 1);
  await reply.screenshot({ path: join(shots, `replies-${what}.png`) });
  await page.setViewportSize(before);
}

const textOf = async (locator) => (await locator.textContent()) ?? '';

test('rich replies draw each of their blocks', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    await page.setViewportSize({ width: 1200, height: 1000 });
    await chatWith(page, 'Nova');
    // What each reply must hold, whichever way its code, math, diagram or chart is drawn.
    const cases = [
      ['code', ['Hello, {name}!', 'counts[strings.ToLower(scanner.Text())]++', 'return f"Hello']],
      ['math', ['Energy and mass are linked by', 'the sum of the first']],
      ['diagram', ['This is how a message travels', 'You write']],
      ['chart', ['Sign-ups this quarter', 'Sign-ups by month', 'Daily active people', 'Where time went']],
      ['rich', ['The week in one reply', 'Launch post', 'Draft the announcement', 'You write']],
    ];
    const drawn = {};
    for (const [what, parts] of cases) {
      const reply = await ask(page, `/demo ${what}`);
      drawn[what] = reply;
      // Diagrams and charts may settle after the text has finished arriving.
      await page.waitForTimeout(what === 'code' || what === 'math' ? 0 : 800);
      const text = await textOf(reply);
      for (const part of parts) assert.ok(text.includes(part), `${what}: ${part}`);
      assert.equal(await reply.getByRole('button', { name: 'Copy reply' }).count(), 1, what);
      assert.equal(await reply.locator('.korvi-chat-caret').count(), 0, what);
      await keepPicture(reply, what);
    }
    const rich = drawn.rich;
    assert.equal(await rich.locator('table').count(), 1);
    assert.equal(await rich.locator('h1', { hasText: 'The week in one reply' }).count(), 1);
    // The finished rich reply copies its raw text, fences and all.
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await rich.getByRole('button', { name: 'Copy reply' }).click();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(copied, /^# The week in one reply/);
    assert.match(copied, /```mermaid\n/);
  });
});

test('a working reply shows its trace and tool chips, and a talk with another bot', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    const chat = await chatWith(page, 'Rhea');

    const busy = await ask(page, '/demo busy');
    const toggle = busy.getByRole('button', { name: '2 steps' });
    // Open only while the bot worked without an answer: the finished reply shows it closed.
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
    await toggle.click();
    const chips = busy.getByRole('list', { name: 'Tools' }).getByRole('listitem');
    assert.deepEqual(await chips.allTextContents(), [
      'Web search',
      'GitHub · List issues',
      'Read notes',
      'Add event',
      '+2 more',
    ]);
    await busy.getByRole('button', { name: '+2 more' }).click();
    assert.equal(await chips.count(), 7);
    assert.equal(await textOf(chips.first()), 'Read calendar');
    await keepPicture(busy, 'tools');
    await busy.getByRole('button', { name: 'Show less' }).click();
    assert.equal(await chips.count(), 5);
    await toggle.click();
    assert.equal(await busy.getByRole('list', { name: 'Steps' }).count(), 0);

    const tools = await ask(page, '/demo tools');
    assert.deepEqual(
      await tools.getByRole('list', { name: 'Tools' }).getByRole('listitem').allTextContents(),
      ['Web search', "GitHub · List issues · didn't work"],
    );

    // The talk shows over the list while it runs and a moment after it ended, then goes.
    const overlay = page.getByRole('status', { name: 'Bots talking' });
    let overlayText = '';
    const overlaySeen = overlay.waitFor({ timeout: 15000 }).then(async () => {
      overlayText = await textOf(overlay);
      if (shots) {
        await overlay.screenshot({ path: join(shots, 'replies-talk-overlay.png'), timeout: 2000 }).catch(() => {});
      }
    });
    const talk = await ask(page, '/demo ask Nova');
    await overlaySeen;
    assert.match(overlayText, /Rhea asked: Tell me in one line what you're working on\./);
    await overlay.waitFor({ state: 'detached', timeout: 5000 });
    const asked = talk.getByRole('list', { name: 'Asked bots' });
    assert.match(await textOf(asked), /^Asked Nova · “I'm Nova, Outbound sales, and I'm free to help\.”$/);
    await keepPicture(talk, 'talk');
    assert.equal(await chat.getByText('Stopped').count(), 0);
  });
});

test('cards act on memory and files download through the browser', async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    await chatWith(page, 'Pim');

    const cards = await ask(page, '/demo card');
    assert.equal(await cards.getByText('New page').count(), 1);
    // The card names a page the bot really wrote: Open shows it, and closing it comes back here.
    await cards.getByRole('button', { name: 'Open' }).click();
    const checklist = page.getByRole('region', { name: 'Launch checklist' });
    await checklist.getByText('Tell support.').first().waitFor();
    await checklist.getByRole('button', { name: 'Close page' }).click();
    await checklist.waitFor({ state: 'detached' });
    const suggestion = cards.getByRole('region', { name: 'Pim suggests remembering' });
    await suggestion.getByRole('button', { name: 'Edit' }).click();
    const box = cards.getByRole('textbox', { name: 'Memory' });
    await box.fill('Prefers short answers, with one example');
    await box.press('Enter');
    await cards.getByText('Saved to memory', { exact: true }).waitFor();
    await keepPicture(cards, 'cards');

    const memory = await ask(page, '/demo memory');
    const saved = memory.getByRole('region', { name: 'Saved to memory (every bot)' });
    await saved.getByRole('button', { name: 'Undo' }).click();
    // That memory was never stored, so it is already gone: forgotten all the same.
    await memory.getByRole('region', { name: 'Forgotten' }).waitFor();
    const change = memory.getByRole('region', { name: 'Pim suggests changing a memory' });
    assert.equal(await change.getByText('Instead of: Prefers short answers').count(), 1);
    await change.getByRole('button', { name: 'Update' }).click();
    await memory.getByRole('region', { name: 'Saved to memory' }).waitFor();
    await keepPicture(memory, 'memory');

    // Both accepted suggestions were added to Pim's memory.
    const { access_token: token } = await storedSession(page);
    const get = async (path) => (await callApi(service.origin, 'GET', path, { token })).data;
    const [workspace] = await get('/api/v1/organizations');
    const pim = (await get(`/api/v1/agents?org_id=${workspace.id}`)).find((bot) => bot.name === 'Pim');
    const stored = { data: await get(`/api/v1/agents/${pim.id}/memory`) };
    const contents = JSON.stringify(stored.data);
    assert.match(contents, /Prefers short answers, with one example/);
    assert.match(contents, /Prefers replies in bullet points/);

    const file = await ask(page, '/demo file');
    const chip = file.getByRole('button', { name: 'Open report.csv' });
    assert.match(await textOf(chip), /^CSVreport\.csv\d+ bytes$/);
    // Outside the shell a link opens in a new window: catch the address it was given.
    await page.evaluate(() => {
      window.korviOpened = [];
      window.open = (url) => {
        window.korviOpened.push(url);
        return null;
      };
    });
    // The chip itself opens the preview; its download button downloads.
    await file.getByRole('listitem', { name: 'report.csv' }).getByRole('button', { name: 'Download' }).click();
    await page.waitForFunction(() => window.korviOpened.length > 0);
    const [url] = await page.evaluate(() => window.korviOpened);
    const download = await fetch(url);
    assert.equal(download.status, 200);
    assert.match(await download.text(), /^week,leads,replies,meetings\n/);
    await keepPicture(file, 'file');
  });
});
