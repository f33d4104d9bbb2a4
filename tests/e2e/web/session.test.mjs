// Access tokens that last three seconds: renewed behind the person's back, and a refresh token
// the service no longer accepts ends the session with the notice.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  callApi,
  makeAccountWithWorkspace,
  newEmail,
  openProfile,
  signInOnPage,
  useServiceAndBrowser,
  storedSession,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const shared = useServiceAndBrowser(['--access-token-ttl', '3']);

test('an expired access token is renewed without the person noticing', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('renew');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'keep me in' });
    await signInOnPage(page, email, 'keep me in');
    await waitForWorkspace(page);
    const before = await storedSession(page);
    assert.equal(before.expires_in, 3);

    await sleep(4000);
    await openProfile(page);
    await page.getByText(email, { exact: true }).first().waitFor();
    const renewed = await storedSession(page);
    assert.notEqual(renewed.access_token, before.access_token);
    assert.notEqual(renewed.refresh_token, before.refresh_token);
    assert.ok(renewed.expires_at > before.expires_at);
    assert.equal(await page.getByRole('heading', { name: 'Sign in to Korvi' }).count(), 0);

    // And again after a reload, from the stored record.
    await sleep(4000);
    await page.reload();
    await waitForWorkspace(page);
    assert.notEqual((await storedSession(page)).access_token, renewed.access_token);
  }));

test('a refresh token the service revoked brings the sign-in screen with the notice', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('revoked');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'until revoked' });
    await signInOnPage(page, email, 'until revoked');
    await waitForWorkspace(page);

    // Another party uses the refresh token, then signs that session out: the page's token is dead.
    const { refresh_token } = await storedSession(page);
    const stolen = await callApi(shared.service.origin, 'POST', '/api/v1/auth/refresh', { body: { refresh_token } });
    assert.equal(stolen.success, true);
    const out = await callApi(shared.service.origin, 'POST', '/api/v1/auth/logout', { token: stolen.data.access_token });
    assert.equal(out.success, true);

    await sleep(3500);
    await page.reload();
    await page.getByRole('heading', { name: 'Sign in to Korvi' }).waitFor();
    await page.getByText('Your session ended. Sign in again to pick up where you left off.').waitFor();
    assert.equal(await storedSession(page), null);

    await page.getByLabel('Work email').fill(email);
    await page.getByLabel('Password', { exact: true }).fill('until revoked');
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await waitForWorkspace(page);
  }));
