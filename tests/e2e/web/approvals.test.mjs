// Approvals in Chromium against the real service, signed in as the demo account: a permission
// request answered in the chat, a question answered on the Approvals screen while the chat shows
// on a second screen, and the audit log entry each answer leaves behind.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { conversation, send, signedInChat, withContexts } from './chats.mjs';
import { useServiceAndBrowser } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '20']);

const nav = (page, name) =>
  page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name, exact: true });

/** Opens the audit log and the detail of the newest event whose action is `action`. */
async function openAuditEvent(page, action) {
  await nav(page, 'Audit').click();
  const log = page.getByRole('region', { name: 'Audit log' });
  const row = log.getByRole('row').filter({ hasText: action }).first();
  await row.waitFor();
  await row.click();
  return { log, row, detail: log.getByRole('complementary', { name: 'Event' }) };
}

test('a permission request answered in the chat leaves an approved event naming who answered', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, 'Nova');
    await send(page, '/demo permission');
    const card = conversation(page).getByRole('group', { name: 'Permission request' });
    await card.getByText(/wants to use Send email/).waitFor();
    await card.getByText(/"Always allow" lets this bot use everything on Gmail/).waitFor();
    await card.getByRole('button', { name: 'Allow once' }).click();
    await card.waitFor({ state: 'detached' });
    await conversation(page).getByText("Sent. I'll ask again next time.").waitFor();

    const { row, detail } = await openAuditEvent(page, 'Send email');
    await row.getByText('Approved').waitFor();
    assert.match(await row.innerText(), /Nova/);
    assert.match(await row.innerText(), /Gmail/);
    await detail.getByText(/^Approved by Demo User/).waitFor();
    await detail.getByText('For: Send “Weekly summary” to team@example.com').waitFor();
    await detail.getByText(/^Done in /).waitFor();
  }));

test('a question answered on the Approvals screen vanishes from the chat on the other screen', (t) =>
  withContexts(t, shared, 2, async (laptop, phone) => {
    const chat = await signedInChat(shared.service.origin, phone, 'Nova');
    const desk = await signedInChat(shared.service.origin, laptop, 'Nova');
    await send(chat, '/demo question');
    const inChat = conversation(chat).getByRole('form', {
      name: 'Nova asks: Sign in to Example Bank',
    });
    await inChat.waitFor();

    // The badge counts it, and the Approvals screen lists it with its form.
    await nav(desk, 'Approvals').click();
    const list = desk.getByRole('navigation', { name: 'Approvals' });
    await list.getByText('1 thing is waiting on you').waitFor();
    await list.getByText('Nova · Question').waitFor();
    const form = desk.getByRole('form', { name: 'Nova asks: Sign in to Example Bank' });
    await form.getByText(/Passwords go straight to your computer/).waitFor();

    await form.getByRole('button', { name: 'Next' }).click();
    await form.getByText('Fill this in to go on.').waitFor();
    await form.getByLabel('The code sent to your phone').fill('123456');
    await form.getByRole('button', { name: 'Next' }).click();
    await form.getByLabel('Bank password').fill('  hunter2  ');
    await form.getByRole('button', { name: 'Next' }).click();
    await form.getByRole('radio', { name: 'Savings' }).click();
    await form.getByRole('button', { name: 'Send' }).click();

    await desk.getByText('All clear').waitFor();
    await inChat.waitFor({ state: 'detached' });
    await conversation(chat)
      .getByText("Thanks, I'm in and looking at Savings. I used your password without seeing it.")
      .waitFor();

    const { row, detail } = await openAuditEvent(desk, 'Sign in to Example Bank');
    await row.getByText('Approved').waitFor();
    await detail.getByText(/^Approved by Demo User/).waitFor();
    assert.doesNotMatch(await detail.innerText(), /hunter2|123456/);
  }));

test('a permission request answered on one screen vanishes from the Approvals screen of the other', (t) =>
  withContexts(t, shared, 2, async (laptop, phone) => {
    const chat = await signedInChat(shared.service.origin, phone, 'Rhea');
    const desk = await signedInChat(shared.service.origin, laptop, 'Nova');
    await nav(desk, 'Approvals').click();
    await desk.getByText('All clear').waitFor();

    await send(chat, '/demo payment');
    const card = conversation(chat).getByRole('group', { name: 'Payment request' });
    await card.getByText('$12.50').waitFor();
    // The next poll brings it to the other screen.
    const detail = desk.getByRole('article', { name: 'Pay?' });
    await detail.getByText('It wants to pay').waitFor({ timeout: 20_000 });
    assert.equal(await detail.getByRole('button', { name: 'Always allow' }).count(), 0);

    await card.getByRole('button', { name: 'Deny' }).click();
    await conversation(chat).getByText('Okay, no purchase.').waitFor();
    await desk.getByText('All clear').waitFor({ timeout: 20_000 });

    const { row } = await openAuditEvent(desk, 'Pay');
    await row.getByText('Denied').waitFor();
  }));
