// The crew list's rows in Chromium against the real service: what a row shows stays readable next
// to the controls drawn over it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, DEMO, openChat, send } from './chats.mjs';
import { signInOnPage, useServiceAndBrowser, waitForWorkspace, withPage } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '5']);

const overlaps = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test("a row's time and its menu button do not overlap", async (t) => {
  const { service, browser } = shared;
  await withPage(t, browser, service, async (page) => {
    await signInOnPage(page, DEMO.email, DEMO.password);
    await waitForWorkspace(page);
    await openChat(page, 'Nova');
    await send(page, '/demo echo layout check');
    await conversation(page).getByText('layout check', { exact: true }).last().waitFor();
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Crew' }).click();
    const list = page.getByRole('navigation', { name: 'Crew list' });
    const item = list.locator('.korvi-crew-item', { has: page.getByText('Nova', { exact: true }) }).first();
    const time = item.locator('.korvi-crew-time');
    await time.waitFor();
    await item.hover();
    const more = item.getByRole('button', { name: 'More for Nova' });
    await page.waitForFunction((el) => getComputedStyle(el).opacity === '1', await more.elementHandle());
    const [timeBox, moreBox] = [await time.boundingBox(), await more.boundingBox()];
    assert.ok(timeBox && moreBox, 'both are drawn');
    assert.ok(!overlaps(timeBox, moreBox), `time ${JSON.stringify(timeBox)} under button ${JSON.stringify(moreBox)}`);
  });
});
