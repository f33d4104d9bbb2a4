// Changing the password while signed in, from the security settings, with a mailed code: this
// browser stays signed in, another device is signed out, and only the new password signs in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  callApi,
  latestCode,
  makeAccountWithWorkspace,
  newEmail,
  pasteInto,
  signInOnPage,
  signOutOnPage,
  storedSession,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();

async function openSecuritySettings(page) {
  await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings' }).getByRole('button', { name: 'Security and SSO' }).click();
  await page.getByRole('main').getByRole('heading', { level: 1, name: 'Security and SSO' }).waitFor();
}

test('the password is changed and the old one stops working, while this session stays', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const origin = shared.service.origin;
    const email = newEmail('changer');
    // The account's first sign-in stands for another device.
    const otherDevice = await makeAccountWithWorkspace(origin, { email, password: 'old password' });
    await signInOnPage(page, email, 'old password');
    await waitForWorkspace(page);
    await openSecuritySettings(page);

    await page.getByText(`We'll email a code to ${email} to check it's you.`).waitFor();
    await page.getByRole('button', { name: 'Email me a code' }).click();
    await page.getByRole('group', { name: `Code from the email to ${email}` }).waitFor();
    const code = await latestCode(origin, email, 'Reset your Korvi password');
    await pasteInto(page.getByLabel('Character 1 of 8'), code);
    await page.getByLabel('New password').fill('brand new password');
    await page.getByRole('button', { name: 'Change password' }).click();
    await page.getByText('Your password is changed. Use the new one next time you sign in.').waitFor();
    assert.equal(await page.getByLabel('New password').count(), 0);

    // This browser's session still works; the other device's refresh token is refused.
    const kept = await storedSession(page);
    assert.equal((await callApi(origin, 'GET', '/api/v1/me', { token: kept.access_token })).success, true);
    const other = await callApi(origin, 'POST', '/api/v1/auth/refresh', {
      body: { refresh_token: otherDevice.refresh_token },
    });
    assert.equal(other.error?.code, 'INVALID_REFRESH_TOKEN');
    await page.reload();
    await waitForWorkspace(page);

    await signOutOnPage(page);
    await signInOnPage(page, email, 'old password');
    await page.getByText("That email and password don't match an account.").waitFor();
    await page.getByLabel('Password', { exact: true }).fill('brand new password');
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await waitForWorkspace(page);
  }));
