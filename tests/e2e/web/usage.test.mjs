// Usage limits in Chromium against the real service with a tiny weekly allowance: a chat runs the
// week out and shows the limit panel, a top-up is paid on the local payment page and the bot
// answers again; a manager caps each member's share and the member meets their own notice.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sleep } from '../lib/harness.mjs';
import { conversation, DEMO, openChat, send, signedInChat, withContexts } from './chats.mjs';
import { callApi, makeAccount, newEmail, signInOnPage, useServiceAndBrowser } from './support.mjs';

// Twenty units a week: as much as one turn can cost, so a few turns run the week out.
const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '0', '--usage-allowance', '20']);
const messages = (page) => conversation(page).getByRole('list', { name: 'Messages' }).locator(':scope > li');

/** Sends `text` and waits for the reply or for a limit panel titled `limit`; answers which came. */
async function ask(page, text, limit) {
  await send(page, text);
  const panel = conversation(page).getByRole('region', { name: limit });
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    if (await panel.isVisible()) return 'limit';
    const both = await messages(page).filter({ hasText: text }).count();
    const streaming = await conversation(page).locator('.korvi-chat-caret').count();
    if (both >= 2 && streaming === 0) return 'reply';
    await sleep(100);
  }
  throw new Error(`neither a reply nor "${limit}" came for "${text}"`);
}

/** Sends messages until the limit panel titled `limit` shows; answers how many were answered. */
async function runOut(page, label, limit) {
  for (let i = 1; i <= 12; i += 1) {
    if ((await ask(page, `${label} ${i}`, limit)) === 'limit') return i - 1;
  }
  throw new Error(`"${limit}" never showed`);
}

async function openSettings(page, label) {
  await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings' }).getByRole('button', { name: label }).click();
  await page.getByRole('main').getByRole('heading', { level: 1, name: label }).waitFor();
}

// The member's test runs first: it leaves most of the week for the owner's test after it.
test('a member capped by a manager meets their own limit notice while the manager goes on', (t) =>
  withContexts(t, shared, 2, async (ownerContext, memberContext) => {
    const origin = shared.service.origin;
    // The demo owner invites a new member to the demo workspace through the API.
    const owner = await callApi(origin, 'POST', '/api/v1/auth/login', { body: DEMO });
    assert.equal(owner.success, true, JSON.stringify(owner));
    const token = owner.data.access_token;
    const org = (await callApi(origin, 'GET', '/api/v1/organizations', { token })).data[0].id;
    const email = newEmail('capped');
    const password = 'share and share alike';
    const member = await makeAccount(origin, { name: 'Cole Member', email, password });
    const invited = await callApi(origin, 'POST', `/api/v1/organizations/${org}/members`, { token, body: { email } });
    assert.equal(invited.success, true, JSON.stringify(invited));
    const accepted = await callApi(origin, 'POST', `/api/v1/organizations/invites/${invited.data.id}/accept`, {
      token: member.access_token,
    });
    assert.equal(accepted.success, true, JSON.stringify(accepted));

    // The manager caps each member at a quarter of the week on the usage page.
    const managerPage = await signedInChat(origin, ownerContext, 'Rhea');
    await openSettings(managerPage, 'Usage');
    await managerPage.getByRole('radio', { name: '25%' }).click();
    await managerPage.getByRole('radio', { name: '25%', checked: true }).waitFor();

    const page = await memberContext.newPage();
    await page.goto(`${origin}/`);
    await signInOnPage(page, email, password);
    await openChat(page, 'Rhea');
    await runOut(page, 'My share', "You've used your share this week");
    const notice = conversation(page).getByRole('region', { name: "You've used your share this week" });
    assert.match(await notice.textContent(), /A workspace admin can raise each member's share\./);
    assert.deepEqual(await notice.getByRole('button').allTextContents(), ['Wait for the reset']);
    await notice.getByRole('button', { name: 'Wait for the reset' }).click();
    await notice.waitFor({ state: 'detached' });
    // The manager has drawn nothing yet, so their bot still answers them.
    await openChat(managerPage, 'Rhea');
    assert.equal(await ask(managerPage, 'Still answering me?', "You've used your share this week"), 'reply');

    // Caps hold for everyone, the owner too: the next test starts with the cap lifted.
    const lifted = await callApi(origin, 'PUT', `/api/v1/organizations/${org}/usage/settings`, {
      token,
      body: { cheaper_model_fallback: false, member_cap_percent: null },
    });
    assert.equal(lifted.success, true, JSON.stringify(lifted));
  }));

test('a chat runs the week out, a top-up is paid on the payment page and the bot answers again', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, 'Nova');
    const answered = await runOut(page, 'Plan my week', "This week's usage is used");
    assert.ok(answered >= 1, 'the first turn of the week is answered');
    const panel = conversation(page).getByRole('region', { name: "This week's usage is used" });
    assert.match(await panel.textContent(), /Buy a top-up, upgrade, or keep going on a cheaper model\./);
    // The small meter says the week is used and leads to the usage page too.
    await conversation(page).getByRole('button', { name: /^This week's usage is used\. Resets .+\. Open usage settings$/ }).waitFor();

    await panel.getByRole('button', { name: 'Buy a top-up' }).click();
    await page.getByRole('main').getByRole('heading', { level: 1, name: 'Usage' }).waitFor();
    await page.getByText("This week's usage is used", { exact: true }).first().waitFor();
    const popupPromise = context.waitForEvent('page');
    await page.getByRole('button', { name: 'Buy +100% of a week for $50' }).click();
    await page.getByText('Finish paying in your browser').waitFor();
    const popup = await popupPromise;
    await popup.waitForLoadState();
    await popup.getByRole('button', { name: 'Pay', exact: true }).click();
    await popup.getByRole('heading', { name: 'Payment received' }).waitFor();
    await popup.close();
    // The watch reloads the summary every few seconds until the credit shows.
    await page.getByText("Top-up added. It's yours until it's used.").waitFor({ timeout: 15000 });
    await page.getByText(/^Top-up credit left: \d+% of a week$/).waitFor();

    await openChat(page, 'Nova');
    assert.equal(await ask(page, 'After the top-up', "This week's usage is used"), 'reply');
  }));
