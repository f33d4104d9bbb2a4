// A forgotten password replaced with the emailed code, which signs the person in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  latestCode,
  makeAccountWithWorkspace,
  newEmail,
  pasteInto,
  signInOnPage,
  signOutOnPage,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();

test('forgot and reset: the new password signs in at once, the old one stops working', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('forgetful');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'old password' });

    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await page.getByLabel('Work email').fill(email);
    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await page.getByRole('heading', { name: 'Forgot your password?' }).waitFor();
    // The address comes along from the sign-in screen.
    assert.equal(await page.getByLabel('Work email').inputValue(), email);
    await page.getByRole('button', { name: 'Send code' }).click();

    await page.getByRole('heading', { name: 'Set a new password' }).waitFor();
    const code = await latestCode(shared.service.origin, email, 'Reset your Korvi password');
    await pasteInto(page.getByLabel('Character 1 of 8'), code);
    // A complete code hands focus to the new password.
    await page.waitForFunction(() => document.activeElement?.getAttribute('autocomplete') === 'new-password');
    await page.keyboard.type('brand new password');
    await page.getByRole('button', { name: 'Set password and sign in' }).click();
    await waitForWorkspace(page);

    await signOutOnPage(page);
    await signInOnPage(page, email, 'old password');
    await page.getByText("That email and password don't match an account.").waitFor();
    await page.getByLabel('Password', { exact: true }).fill('brand new password');
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await waitForWorkspace(page);
  }));

test('a wrong reset code says so and the next try clears it', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('typo');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'old password' });
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await page.getByRole('button', { name: 'Forgot password?' }).click();
    await page.getByLabel('Work email').fill(email);
    await page.getByRole('button', { name: 'Send code' }).click();
    await page.getByRole('heading', { name: 'Set a new password' }).waitFor();
    const code = (await latestCode(shared.service.origin, email, 'Reset your Korvi password')).replace('-', '');
    const wrong = code.slice(0, 7) + (code.endsWith('A') ? 'B' : 'A');
    await pasteInto(page.getByLabel('Character 1 of 8'), wrong);
    await page.getByLabel('New password').fill('brand new password');
    await page.getByRole('button', { name: 'Set password and sign in' }).click();
    await page.getByText("That code doesn't match. Check the latest email and try again.").waitFor();
    await pasteInto(page.getByLabel('Character 1 of 8'), code);
    assert.equal(await page.getByText("That code doesn't match.", { exact: false }).count(), 0);
    await page.getByRole('button', { name: 'Set password and sign in' }).click();
    await waitForWorkspace(page);
  }));
