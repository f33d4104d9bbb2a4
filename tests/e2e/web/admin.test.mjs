// Workspace administration in Chromium against the real service: onboarding through the local
// payment page, invites between two people, what a plain member may see and do, seats with a
// price preview, and cancelling and resuming a plan.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  callApi,
  makeAccount,
  makeAccountWithWorkspace,
  newEmail,
  signInOnPage,
  useServiceAndBrowser,
  waitForOnboarding,
  waitForWorkspace,
  withPage,
} from './support.mjs';

const shared = useServiceAndBrowser();
const PASSWORD = 'seats and plans';

/** Makes a team workspace paid for `seats` seats through the API and the local payment page. */
async function paidTeam(origin, token, name, seats) {
  const made = await callApi(origin, 'POST', '/api/v1/organizations', { token, body: { name, type: 'TEAM' } });
  const checkout = await callApi(origin, 'POST', `/api/v1/organizations/${made.data.id}/billing/checkout`, {
    token,
    body: { plan_id: 'team-monthly', seats, country: 'US' },
  });
  const paid = await fetch(`${checkout.data.checkout_url}/pay`, { method: 'POST' });
  assert.equal(paid.ok, true);
  return made.data;
}

/** Pays on the local payment page that the interface opened in a new page of the context. */
async function payInPopup(popupPromise) {
  const popup = await popupPromise;
  await popup.waitForLoadState();
  await popup.getByRole('button', { name: 'Pay', exact: true }).click();
  await popup.getByRole('heading', { name: 'Payment received' }).waitFor();
  assert.equal(await popup.getByRole('link', { name: 'Return to Korvi' }).getAttribute('href'), 'korvi://billing?status=succeeded');
  await popup.close();
}

async function openSettings(page, label) {
  await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings' }).getByRole('button', { name: label }).click();
  await page.getByRole('main').getByRole('heading', { level: 1, name: label }).waitFor();
}

const switcher = (page, name) => page.getByRole('button', { name: `Workspace: ${name}. Switch or add a workspace` });

test('a new account sets up a team workspace, pays on the payment page and reaches the workspace', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('onboarding');
    await makeAccount(shared.service.origin, { email, password: PASSWORD });
    await signInOnPage(page, email, PASSWORD);
    await waitForOnboarding(page);
    await page.getByRole('img', { name: 'Step 1 of 5' }).waitFor();

    await page.getByRole('radio', { name: /^Team/ }).click();
    const name = page.getByLabel('Workspace name');
    const next = page.getByRole('button', { name: 'Continue' });
    await name.fill('A');
    assert.equal(await next.isDisabled(), true);
    await name.fill('Acme Robotics');
    await next.click();
    await page.getByRole('heading', { name: 'A little about you' }).waitFor();
    await page.getByRole('radio', { name: 'Other' }).click();
    await page.getByLabel('Where was it?').fill('A podcast');
    await page.getByRole('button', { name: /^Research/ }).click();
    await page.getByRole('button', { name: 'Continue' }).click();

    await page.getByRole('heading', { name: 'Choose a plan' }).waitFor();
    await page.getByRole('heading', { name: 'Pick a plan for Acme Robotics' }).waitFor();
    // A team with one person in it starts at two seats.
    assert.equal(await page.getByLabel('Seats').inputValue(), '2');
    const popup = page.context().waitForEvent('page');
    await page.getByRole('button', { name: 'Continue to payment' }).click();
    await page.getByRole('heading', { name: 'Finish paying in your browser' }).waitFor();
    await payInPopup(popup);

    const received = page.getByRole('dialog', { name: 'Payment received' });
    await received.waitFor({ timeout: 15000 });
    await received.getByText(/Acme Robotics is on Team/).waitFor();
    await received.getByRole('button', { name: 'Hire your first bot' }).click();
    await waitForWorkspace(page);
    await switcher(page, 'Acme Robotics').waitFor();
  }));

test('an invite is accepted from a second account, whose switcher lists both; a member gets no manager actions', async (t) => {
  const origin = shared.service.origin;
  const ownerEmail = newEmail('owner');
  const memberEmail = newEmail('member');
  const owner = await makeAccount(origin, { name: 'Olga Owner', email: ownerEmail, password: PASSWORD });
  const team = await paidTeam(origin, owner.access_token, 'Shared Lab', 3);
  const member = await makeAccountWithWorkspace(origin, { name: 'Bob Member', email: memberEmail, password: PASSWORD });

  await withPage(t, shared.browser, shared.service, async (page) => {
    await signInOnPage(page, ownerEmail, PASSWORD);
    await waitForWorkspace(page);
    await openSettings(page, 'Members');
    await page.getByText('1 of 3 seats in use · 2 free').waitFor();
    await page.getByRole('button', { name: 'Invite', exact: true }).click();
    await page.getByLabel('Email').fill('not an address');
    const send = page.locator('form').getByRole('button', { name: 'Invite', exact: true });
    assert.equal(await send.isDisabled(), true);
    await page.getByLabel('Email').fill(`  ${memberEmail} `);
    await send.click();
    await page.getByText(`We emailed ${memberEmail} an invite.`, { exact: false }).waitFor();
    const row = page.getByRole('listitem', { name: 'member' });
    await row.getByText('Invited').waitFor();
    await row.getByRole('button', { name: 'Cancel invite' }).waitFor();
    assert.equal(await row.getByRole('button', { name: 'Suspend' }).count(), 0);
    await page.getByText('2 of 3 seats in use · 1 free').waitFor();
  });

  await withPage(t, shared.browser, shared.service, async (page) => {
    await signInOnPage(page, memberEmail, PASSWORD);
    await waitForWorkspace(page);
    await switcher(page, 'Test Lab').click();
    await page.getByRole('menuitem', { name: 'Workspace settings' }).click();
    await page.getByRole('main').getByRole('heading', { level: 1, name: 'Workspaces' }).waitFor();
    const invite = page.getByRole('listitem', { name: 'Invite to Shared Lab' });
    await invite.getByText('Invited you as member').waitFor();
    await invite.getByRole('button', { name: 'Join' }).click();
    await invite.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Switch to Shared Lab' }).click();

    await switcher(page, 'Shared Lab').click();
    const items = await page.getByRole('menuitem').allTextContents();
    assert.ok(items.some((text) => text.includes('Shared Lab') && text.includes('Team · Member')), items.join('|'));
    assert.ok(items.some((text) => text.includes('Test Lab')), items.join('|'));
    await page.keyboard.press('Escape');

    await openSettings(page, 'Members');
    await page.getByRole('listitem', { name: 'Olga Owner' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Invite', exact: true }).count(), 0);
    for (const action of ['Remove', 'Suspend', 'Make admin', 'Make member', 'Buy seats']) {
      assert.equal(await page.getByRole('button', { name: action }).count(), 0, action);
    }
    await openSettings(page, 'Plan and billing');
    await page.getByRole('region', { name: 'Current plan' }).getByText('Team', { exact: true }).waitFor();
    for (const action of ['Change seats', 'Cancel plan', 'Change plan', 'Payment method and invoices']) {
      assert.equal(await page.getByRole('button', { name: action }).count(), 0, action);
    }
    assert.equal(await page.getByRole('region', { name: 'Payments' }).count(), 0);
  });

  // The service refuses a member's manager actions whatever the interface shows.
  const token = (await callApi(origin, 'POST', '/api/v1/auth/login', { body: { email: memberEmail, password: PASSWORD } })).data
    .access_token;
  const base = `/api/v1/organizations/${team.id}`;
  for (const [path, body] of [
    ['/members', { email: newEmail('third') }],
    ['/billing/seats', { seats: 5 }],
    ['/billing/cancel', undefined],
  ]) {
    const answer = await callApi(origin, 'POST', `${base}${path}`, { token, body });
    assert.equal(answer.error?.code, 'FORBIDDEN', path);
  }
  assert.ok(member.user.id);
});

test('seats change with a price preview, and a plan is cancelled and resumed', (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail('seats');
    const owner = await makeAccount(shared.service.origin, { email, password: PASSWORD });
    await paidTeam(shared.service.origin, owner.access_token, 'Seat Works', 2);
    await signInOnPage(page, email, PASSWORD);
    await waitForWorkspace(page);
    await openSettings(page, 'Plan and billing');

    const seats = page.getByRole('region', { name: 'Seats' });
    await seats.getByText('1 free seat for new members or invites.').waitFor();
    await seats.getByRole('button', { name: 'Change seats' }).click();
    const dialog = page.getByRole('dialog', { name: 'Change seats' });
    await dialog.getByText('You have 2 seats, 1 in use. Each seat is $49 / month.').waitFor();
    assert.equal(await dialog.getByLabel('Seats').inputValue(), '3');
    await dialog.getByText('Charged now').waitFor();
    await dialog.getByText(/^From /).waitFor();
    const pay = dialog.getByRole('button', { name: /^Pay \$\d+(\.\d\d)? and add 1 seat$/ });
    await pay.waitFor();

    // Going below the seats paid for is scheduled, not charged.
    await dialog.getByRole('button', { name: 'One seat fewer' }).click();
    await dialog.getByRole('button', { name: 'One seat fewer' }).click();
    assert.equal(await dialog.getByLabel('Seats').inputValue(), '1');
    await dialog.getByText('You keep every seat until then. No refund for the rest of this period.').waitFor();
    await dialog.getByRole('button', { name: /^Go to 1 seat on / }).waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'One seat fewer' }).isDisabled(), true);

    await dialog.getByRole('button', { name: 'One seat more' }).click();
    await dialog.getByRole('button', { name: 'One seat more' }).click();
    const popup = page.context().waitForEvent('page');
    await pay.click();
    await page.getByRole('heading', { name: 'Waiting for the payment to go through' }).waitFor();
    await payInPopup(popup);
    await page.getByText('Seats updated.').waitFor({ timeout: 15000 });
    await seats.getByText('of 3 in use').waitFor();
    await page.getByRole('region', { name: 'Payments' }).getByText('Paid').first().waitFor();

    await page.getByRole('button', { name: 'Cancel plan' }).click();
    const confirm = page.getByRole('dialog', { name: 'Cancel Team?' });
    await confirm.getByText(/Seat Works keeps its plan and seats until the end of this billing period/).waitFor();
    await confirm.getByRole('button', { name: 'Cancel plan' }).click();
    await page.getByText(/^Your plan stays on until .+, then ends\.$/).waitFor();
    await page.getByText(/^Your plan ends on /).waitFor();
    await page.getByRole('region', { name: 'Current plan' }).getByText('Ends soon').waitFor();

    await page.getByRole('button', { name: 'Keep my plan' }).click();
    await page.getByRole('button', { name: 'Cancel plan' }).waitFor();
    assert.equal(await page.getByText(/^Your plan ends on /).count(), 0);
  }));
