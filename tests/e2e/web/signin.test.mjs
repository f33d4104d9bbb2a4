// Creating an account with the emailed code, signing out and in, a wrong password, and a reload
// that keeps the person signed in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  latestCode,
  makeAccount,
  makeAccountWithWorkspace,
  newEmail,
  pasteInto,
  signInOnPage,
  useServiceAndBrowser,
  storedSession,
  waitForOnboarding,
  waitForSession,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();

test('sign up with the emailed code, sign out, and sign in again', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('ada');
    await page.getByRole('button', { name: 'Create an account' }).click();
    await page.getByRole('heading', { name: 'Create your account' }).waitFor();
    await page.getByLabel('Your name').fill('Ada Lovelace');
    await page.getByLabel('Work email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('analytical engine');
    await page.getByRole('button', { name: 'Continue' }).click();

    await page.getByRole('heading', { name: 'Confirm your email' }).waitFor();
    await page.getByText(email).waitFor();
    const code = await latestCode(shared.service.origin, email, 'Your Korvi code');
    // Lower case with its dash, as a person might copy it; the eighth character submits.
    await pasteInto(page.getByLabel('Character 1 of 8'), code.toLowerCase());
    // A new account has no workspace yet, so onboarding opens; its exit button signs out.
    await waitForOnboarding(page);
    assert.equal((await storedSession(page)).user.email, email);

    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.getByRole('heading', { name: 'Meet Korvi' }).waitFor();
    assert.equal(await storedSession(page), null);

    await signInOnPage(page, email, 'analytical engine');
    await waitForOnboarding(page);
  }));

test('a wrong password says so and offers a reset', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('wrong');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'the right one' });
    await signInOnPage(page, email, 'not the right one');
    await page.getByText("That email and password don't match an account.").waitFor();
    await page.getByRole('button', { name: 'Reset your password' }).waitFor();
    // The values stay, so fixing the password is enough.
    assert.equal(await page.getByLabel('Work email').inputValue(), email);
    await page.getByLabel('Password', { exact: true }).fill('the right one');
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await waitForWorkspace(page);
  }));

test('signing up again with a taken address points to signing in', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('taken');
    await makeAccount(shared.service.origin, { email, password: 'first password' });
    await page.getByRole('button', { name: 'Create an account' }).click();
    await page.getByLabel('Your name').fill('Someone Else');
    await page.getByLabel('Work email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('second password');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByText("There's already an account for this email.").waitFor();
    await page.getByRole('button', { name: 'Sign in instead' }).click();
    await page.getByRole('heading', { name: 'Sign in to Korvi' }).waitFor();
    assert.equal(await page.getByLabel('Work email').inputValue(), email);
  }));

test('a sign-up left half-way resumes with a new code and the first password', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('resume');
    const started = await fetch(`${shared.service.origin}/api/v1/auth/register`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Early Bird', email, password: 'chosen first' }),
    });
    assert.equal(started.status, 201);
    await page.getByRole('button', { name: 'Create an account' }).click();
    await page.getByLabel('Your name').fill('Early Bird');
    await page.getByLabel('Work email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('chosen second');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page
      .getByText("You'd already started signing up with this email, so we sent a new code. Your password is the one you chose then.")
      .waitFor();
    const code = await latestCode(shared.service.origin, email, 'Your Korvi code');
    await page.getByLabel('Character 1 of 8').pressSequentially(code.replace('-', ''));
    await waitForSession(page);
    assert.equal((await storedSession(page)).user.email, email);
  }));

test('a reload keeps the person signed in', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('reload');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'stay with me' });
    await signInOnPage(page, email, 'stay with me');
    await waitForWorkspace(page);
    await page.reload();
    await waitForWorkspace(page);
    assert.equal(await page.getByRole('heading', { name: 'Meet Korvi' }).count(), 0);
    assert.equal((await storedSession(page)).user.email, email);
  }));
