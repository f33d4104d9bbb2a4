// The profile settings: changing the name, and deleting the account behind its confirmation.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  makeAccountWithWorkspace,
  newEmail,
  openProfile,
  signInOnPage,
  useServiceAndBrowser,
  storedSession,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();

test('the name is saved, shown on the card and kept across a reload', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('named');
    await makeAccountWithWorkspace(shared.service.origin, { name: 'Grace Hopper', email, password: 'compiler one' });
    await signInOnPage(page, email, 'compiler one');
    await waitForWorkspace(page);
    await openProfile(page);

    const save = page.getByRole('button', { name: 'Save changes' });
    assert.equal(await page.getByLabel('First name').inputValue(), 'Grace');
    assert.equal(await save.isDisabled(), true);
    // Blanks alone are no change.
    await page.getByLabel('First name').fill('Grace ');
    assert.equal(await save.isDisabled(), true);
    await page.getByLabel('First name').fill('Amazing');
    await page.getByLabel('Last name').fill('Grace');
    await save.click();
    await page.getByText('Saved', { exact: true }).waitFor();
    await page.getByText('Amazing Grace', { exact: true }).waitFor();
    assert.equal(await save.isDisabled(), true);
    await page.getByLabel('Last name').fill('Graces');
    assert.equal(await page.getByText('Saved', { exact: true }).count(), 0);

    await page.reload();
    await waitForWorkspace(page);
    await openProfile(page);
    await page.getByText('Amazing Grace', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Email').inputValue(), email);
  }));

test('deleting the account asks for the password, keeps the dialog open on a wrong one, then signs out', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('leaving');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'goodbye now' });
    await signInOnPage(page, email, 'goodbye now');
    await waitForWorkspace(page);
    await openProfile(page);

    await page.getByRole('button', { name: 'Delete account' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete your account?' });
    await dialog.waitFor();
    await dialog.getByText('30 days', { exact: true }).waitFor();
    await dialog.getByLabel('Your password').fill('not my password');
    await dialog.getByRole('button', { name: 'Delete account' }).click();
    await dialog.getByText('That password is not right.').waitFor();
    assert.equal(await dialog.isVisible(), true);

    await dialog.getByLabel('Your password').fill('goodbye now');
    await dialog.getByRole('button', { name: 'Delete account' }).click();
    await page.getByRole('heading', { name: 'Meet Korvi' }).waitFor();
    assert.equal(await storedSession(page), null);
  }));

test('Cancel closes the deletion dialog and nothing happens', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('staying');
    await makeAccountWithWorkspace(shared.service.origin, { email, password: 'staying put' });
    await signInOnPage(page, email, 'staying put');
    await waitForWorkspace(page);
    await openProfile(page);
    await page.getByRole('button', { name: 'Delete account' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    assert.equal((await storedSession(page)).user.email, email);
  }));
