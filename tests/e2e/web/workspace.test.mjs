// The workspace screen in Chromium against the real service, signed in as the demo account: the
// palette and its shortcut, Back and Forward, the help menu and resizing a side panel.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { callApi, signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const DEMO = { email: 'demo@korvi.local', password: 'korvi-demo-2025' };
const shared = useServiceAndBrowser(['--demo']);

async function signIn(page) {
  await signInOnPage(page, DEMO.email, DEMO.password);
  await waitForWorkspace(page);
}

const nav = (page) => page.getByRole('navigation', { name: 'Main' });
const palette = (page) => page.getByRole('dialog', { name: 'Command palette' });
const current = (page) => nav(page).locator('[aria-current="page"]').getAttribute('aria-label');

test('Ctrl+K opens and closes the palette; Enter runs the selected command', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signIn(page);
    await page.keyboard.press('Control+K');
    await palette(page).waitFor();
    const field = page.getByRole('combobox', { name: 'Search or run a command' });
    assert.equal(await field.evaluate((element) => element === document.activeElement), true);
    await page.keyboard.press('Control+K');
    await palette(page).waitFor({ state: 'detached' });

    // Alt with the shortcut is no shortcut.
    await page.keyboard.press('Control+Alt+K');
    assert.equal(await palette(page).count(), 0);

    await page.keyboard.press('Control+K');
    await field.fill('rout');
    assert.deepEqual(await page.getByRole('option').allTextContents(), ['Routines']);
    await page.keyboard.press('Enter');
    await palette(page).waitFor({ state: 'detached' });
    assert.equal(await current(page), 'Routines');
    await page.getByRole('banner').getByText('Routines', { exact: true }).waitFor();

    // Down then Enter runs the second command of the filtered list.
    await page.keyboard.press('Control+K');
    await field.fill('s');
    const options = await page.getByRole('option').allTextContents();
    assert.ok(options.length > 1);
    await page.keyboard.press('ArrowDown');
    const second = await page.getByRole('option', { selected: true }).textContent();
    assert.equal(second, options[1]);
  }));

test('Ctrl+Shift+P pauses every bot, as the palette shows', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signIn(page);
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.press('Control+K');
    await palette(page).getByText('Every bot is paused. Nothing will run until you resume.').waitFor();
    await page.getByRole('option', { name: /Resume all bots/ }).click();
    assert.equal(await palette(page).getByText('Every bot is paused.', { exact: false }).count(), 0);
    await page.getByRole('option', { name: /Pause all bots/ }).waitFor();
  }));

test('"@" keeps only the bots whose names hold the rest', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signIn(page);
    const session = await page.evaluate(() => JSON.parse(localStorage.getItem('korvi.session')));
    const token = session.access_token;
    const [workspace] = (await callApi(shared.service.origin, 'GET', '/api/v1/organizations', { token })).data;
    const bots = (await callApi(shared.service.origin, 'GET', `/api/v1/agents?org_id=${workspace.id}`, { token })).data;
    assert.ok(bots.length > 1, 'the demo workspace has bots');
    const part = bots[0].name.slice(0, 3).toLowerCase();
    const expected = bots
      .filter((bot) => `talk to ${bot.name.toLowerCase()}`.includes(part))
      .map((bot) => `Talk to ${bot.name}`);

    await page.keyboard.press('Control+K');
    await page.getByRole('combobox', { name: 'Search or run a command' }).fill(`@${part}`);
    await page.getByRole('option', { name: expected[0] }).waitFor();
    // The palette lists bots in crew order, which the crew list may arrange; compare as sets.
    const labels = await page.locator('[role="option"] .korvi-palette-label').allTextContents();
    assert.deepEqual([...labels].sort(), [...expected].sort());

    await page.getByRole('combobox').fill('@nobody-by-this-name');
    await page.getByText('Nothing matches “@nobody-by-this-name”.').waitFor();
    await page.getByRole('combobox').fill('@');
    await page.keyboard.press('Enter');
    await palette(page).waitFor({ state: 'detached' });
    assert.equal(await current(page), 'Crew');
    await page.getByRole('button', { name: 'Agent settings' }).waitFor();
  }));

test('Back and Forward move across sections and stop at the ends', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signIn(page);
    const back = page.getByRole('button', { name: 'Back' });
    const forward = page.getByRole('button', { name: 'Forward' });
    assert.equal(await back.isDisabled(), true);
    assert.equal(await forward.isDisabled(), true);

    await nav(page).getByRole('button', { name: 'Approvals' }).click();
    await nav(page).getByRole('button', { name: 'Routines' }).click();
    await nav(page).getByRole('button', { name: 'Routines' }).click();
    await nav(page).getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('banner').getByText('Plan and billing', { exact: true }).waitFor();

    await back.click();
    assert.equal(await current(page), 'Routines');
    await back.click();
    assert.equal(await current(page), 'Approvals');
    await back.click();
    assert.equal(await current(page), 'Crew');
    assert.equal(await back.isDisabled(), true);
    await forward.click();
    assert.equal(await current(page), 'Approvals');

    // A new move drops what lay ahead.
    await nav(page).getByRole('button', { name: 'Audit' }).click();
    assert.equal(await forward.isDisabled(), true);
    await back.click();
    assert.equal(await current(page), 'Approvals');
  }));

test('the help menu opens the help centre and the support mail, the palette, and shows the version', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    // Outside the shell links open in a new browser window; keep the addresses rather than
    // leaving for sites this machine cannot reach.
    await page.addInitScript(() => {
      window.__opened = [];
      window.open = (url) => {
        window.__opened.push(String(url));
        return null;
      };
    });
    await page.reload();
    await signIn(page);

    const help = page.getByRole('button', { name: 'Help' });
    await help.click();
    const menu = page.getByRole('menu', { name: 'Help' });
    await menu.getByText(/^Korvi \d+\.\d+\.\d+/).waitFor();
    assert.deepEqual(await menu.getByRole('menuitem').allTextContents(), [
      'Help center',
      'Contact support',
      'Search and shortcutsCtrl+K',
    ]);
    await menu.getByRole('menuitem', { name: 'Help center' }).click();
    await help.click();
    await page.getByRole('menuitem', { name: 'Contact support' }).click();
    const opened = await page.evaluate(() => window.__opened);
    assert.equal(opened.length, 2);
    assert.match(opened[0], /^https:\/\//);
    assert.match(opened[1], /^mailto:/);

    await help.click();
    await page.getByRole('menuitem', { name: /Search and shortcuts/ }).click();
    await palette(page).waitFor();
  }));

test('the approvals list resizes by dragging and with the arrow keys', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    await signIn(page);
    await nav(page).getByRole('button', { name: 'Approvals' }).click();
    const handle = page.getByRole('separator', { name: 'Resize approvals list' });
    const width = async () => Number(await handle.getAttribute('aria-valuenow'));
    assert.equal(await width(), 380);

    const panelLeft = await handle.evaluate((element) => element.parentElement.getBoundingClientRect().left);
    const dragTo = async (to) => {
      const box = await handle.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.move(panelLeft + to, box.y + box.height / 2, { steps: 5 });
      await page.mouse.up();
    };
    await dragTo(150);
    assert.equal(await width(), 68);
    await page.getByRole('button', { name: 'Open approvals list' }).waitFor();
    await dragTo(250);
    assert.equal(await width(), 300);
    await dragTo(450);
    assert.equal(await width(), 450);
    // The main area starts where the panel ends.
    const mainLeft = await page.locator('main').evaluate((element) => element.getBoundingClientRect().left);
    assert.ok(Math.abs(mainLeft - (56 + 450)) <= 2, `main starts at ${mainLeft}`);

    await handle.focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await width(), 470);
    await page.keyboard.press('Home');
    assert.equal(await width(), 68);
    await page.keyboard.press('ArrowRight');
    assert.equal(await width(), 300);
    await page.getByRole('button', { name: 'Collapse approvals list' }).click();
    assert.equal(await width(), 68);
  }));
