// Pages in Chromium against the real service: the practice bot writes a page, the person opens it
// from the card and edits it, and when the bot changes the page while the person types, the save
// is refused and each of the person's choices does what it says; nothing typed is lost unless the
// person chooses so. A second browser stands in for the person's other device that asks the bot.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, send, signedInChat, withContexts } from './chats.mjs';
import { callApi, useServiceAndBrowser } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '0']);

const NEWER = 'Nova or another device changed this page while you were editing.';
const CONFLICT = 'This page changed somewhere else before your edit was saved.';

async function token(origin) {
  const answer = await callApi(origin, 'POST', '/api/v1/auth/login', {
    body: { email: DEMO.email, password: DEMO.password },
  });
  return answer.data.access_token;
}

// Types into the open line box, a key every 100 ms, until `other` has made the bot change the page
// and the change has arrived; the autosave (800 ms after the last key) cannot run in between.
async function typeWhileTheBotTicks(page, other, box) {
  let typed = 'x';
  await box.press('x');
  // The other device asks while this one is already typing, so the change finds unsaved edits.
  const asked = send(other, '/demo tick Launch plan');
  const banner = page.getByText(NEWER);
  for (let i = 0; i < 100 && !(await banner.isVisible()); i += 1) {
    const key = String.fromCharCode(97 + (i % 26));
    await box.press(key);
    typed += key;
    await page.waitForTimeout(100);
  }
  await asked;
  assert.ok(await banner.isVisible(), 'the change while typing was announced');
  return typed;
}

test('a page the bot wrote opens from its card, saves as the person types, and a conflict loses nothing unchosen', (t) =>
  withContexts(t, shared, 2, async (mine, theirs) => {
    const origin = shared.service.origin;
    const page = await signedInChat(origin, mine, 'Nova');
    const other = await signedInChat(origin, theirs, 'Nova');
    const chat = conversation(page);

    // The bot writes a page during its turn; its card opens it full-window.
    await send(page, '/demo page');
    const card = chat.getByRole('region', { name: 'New page' });
    await card.getByText('Launch plan', { exact: true }).waitFor();
    await card.getByRole('button', { name: 'Open' }).click();
    const view = page.getByRole('region', { name: 'Launch plan' });
    await view.getByText(/^Saved · version 1, last changed by Nova/).waitFor();
    // Escape does not close a page opened from a card.
    await page.keyboard.press('Escape');
    assert.ok(await view.isVisible());

    // A line edits in place and the edit saves by itself.
    await view.getByText('A plan for shipping the spring release', { exact: false }).click();
    const box = view.getByRole('textbox', { name: /^Line / });
    await box.press('End');
    await box.pressSequentially(' Owner: Ada.');
    await view.getByText(/^Saved · version 2, last changed by you/).waitFor();
    const api = await token(origin);
    const pageId = (await callApi(origin, 'GET', `/api/v1/pages?org_id=${await orgOf(origin, api)}`, { token: api })).data[0].id;
    const read = async () => (await callApi(origin, 'GET', `/api/v1/pages/${pageId}`, { token: api })).data;
    assert.match((await read()).content, /kept up to date as the work moves\. Owner: Ada\./);

    // The bot changes the page while the person types: the save is refused, not merged.
    let typed = await typeWhileTheBotTicks(page, other, box);
    await view.getByText(CONFLICT).waitFor();
    await view.getByText('Changed somewhere else', { exact: true }).waitFor();
    assert.equal((await read()).version, 3);
    assert.ok((await box.inputValue()).endsWith(typed), 'what was typed is still in the box');

    // "Load latest" takes the bot's version and drops what was typed since the last save.
    await view.getByRole('button', { name: 'Load latest' }).click();
    await view.getByText(/^Saved · version 3, last changed by Nova/).waitFor();
    assert.ok(!(await view.textContent()).includes(typed));
    await view.getByRole('checkbox', { name: 'Mark not done' }).nth(1).waitFor();

    // Again, and this time "Save mine over it": the person's text wins and the bot's stays in the
    // history.
    await view.getByText('A plan for shipping the spring release', { exact: false }).click();
    await box.press('End');
    typed = await typeWhileTheBotTicks(page, other, box);
    await view.getByText(CONFLICT).waitFor();
    await view.getByRole('button', { name: 'Save mine over it' }).click();
    await view.getByText(/^Saved · version 5, last changed by you/).waitFor();
    const saved = await read();
    assert.ok(saved.content.includes(`Owner: Ada.${typed}`), saved.content);
    const history = (await callApi(origin, 'GET', `/api/v1/pages/${pageId}/revisions`, { token: api })).data;
    assert.deepEqual(
      history.map((r) => [r.version, r.updated_by === 'bot']),
      [
        [5, false],
        [4, true],
        [3, true],
        [2, false],
        [1, true],
      ],
    );

    // Closing the window and opening the bot's Pages tab lists the page, which opens there too.
    await view.getByRole('button', { name: 'Close page' }).click();
    await view.waitFor({ state: 'detached' });
    await chat.getByRole('button', { name: "Nova's profile and memory" }).click();
    const panel = page.getByRole('complementary', { name: 'Agent panel' });
    await panel.getByRole('tab', { name: 'Pages' }).click();
    await panel.getByText('Plans, reports and trackers you and Nova keep up to date').waitFor();
    await panel.getByRole('button', { name: /Launch plan/ }).click();
    await panel.getByText(/^Saved · version 5, last changed by you/).waitFor();
    await panel.getByRole('button', { name: 'All pages' }).click();
    await panel.getByRole('button', { name: 'New page' }).waitFor();
  }));

async function orgOf(origin, api) {
  const orgs = await callApi(origin, 'GET', '/api/v1/organizations', { token: api });
  return orgs.data[0].id;
}
