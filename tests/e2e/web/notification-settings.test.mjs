// The notification settings page in Chromium against the real service: a kind switched off is
// saved on the service and still off after a reload; the sound switch lives in local storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  callApi,
  makeAccountWithWorkspace,
  newEmail,
  signInOnPage,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();
const PASSWORD = 'quiet please';

async function openNotificationSettings(page) {
  await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings' }).getByRole('button', { name: 'Notifications' }).click();
  await page.getByRole('main').getByRole('heading', { level: 1, name: 'Notifications' }).waitFor();
}

const kind = (page, name) => page.getByRole('switch', { name });

test('a kind switched off stays off after a reload, and the sound switch stays in this browser', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('notification-settings');
    const signedIn = await makeAccountWithWorkspace(shared.service.origin, { email, password: PASSWORD });
    await signInOnPage(page, email, PASSWORD);
    await waitForWorkspace(page);
    await openNotificationSettings(page);

    const approvals = kind(page, 'When a bot needs a yes');
    assert.equal(await approvals.getAttribute('aria-checked'), 'true');
    const saved = page.waitForResponse(
      (r) => r.url().endsWith('/api/v1/me/settings') && r.request().method() === 'PATCH',
    );
    await approvals.click();
    assert.equal((await saved).ok(), true);
    const stored = await callApi(shared.service.origin, 'GET', '/api/v1/me/settings', {
      token: signedIn.access_token,
    });
    assert.equal(stored.data.notifications.approvals, false);

    const sounds = kind(page, 'Sounds');
    assert.equal(await sounds.getAttribute('aria-checked'), 'true');
    await sounds.click();
    assert.equal(await page.evaluate(() => localStorage.getItem('korvi.uiSounds')), 'off');

    await page.reload();
    await waitForWorkspace(page);
    await openNotificationSettings(page);
    await kind(page, 'Weekly report').waitFor();
    assert.equal(await kind(page, 'When a bot needs a yes').getAttribute('aria-checked'), 'false');
    assert.equal(await kind(page, 'When a bot gets stuck').getAttribute('aria-checked'), 'true');
    assert.equal(await kind(page, 'Sounds').getAttribute('aria-checked'), 'false');

    await kind(page, 'Sounds').click();
    assert.equal(await page.evaluate(() => localStorage.getItem('korvi.uiSounds')), 'on');
  }));
