// Routines in Chromium against the real service with its test clock: a routine made in the
// dialog runs at its minute and shows up in its activity, its runs and a notification; Run now
// warns that it uses the saved version; and a failing run notifies.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEMO, withContexts } from './chats.mjs';
import { callApi, signInOnPage, storedSession, useServiceAndBrowser } from './support.mjs';

const shared = useServiceAndBrowser(['--demo', '--bot-pace-ms', '0', '--test-clock']);

const nav = (page, name) =>
  page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name, exact: true });

/** A signed-in demo page showing the Routines section. */
async function routinesPage(context) {
  const page = await context.newPage();
  page.korviLog = [];
  page.on('console', (message) => page.korviLog.push(`[${message.type()}] ${message.text()}`));
  page.on('pageerror', (error) => page.korviLog.push(`[pageerror] ${error.message}`));
  await page.goto(`${shared.service.origin}/`);
  await signInOnPage(page, DEMO.email, DEMO.password);
  await nav(page, 'Routines').click();
  await page.getByRole('heading', { name: 'Routines', exact: true }).waitFor();
  return page;
}

/** The demo workspace's routines as the service has them, through the page's own session. */
async function routinesOf(page) {
  const token = (await storedSession(page)).access_token;
  const orgs = await callApi(shared.service.origin, 'GET', '/api/v1/organizations', { token });
  const org = orgs.data[0].id;
  const list = await callApi(shared.service.origin, 'GET', `/api/v1/routines?org_id=${org}`, {
    token,
  });
  return { token, org, routines: list.data };
}

/** Moves the service's routine clock to `ms`. */
async function setClock(ms) {
  const moved = await callApi(shared.service.origin, 'POST', '/api/v1/dev/routines/clock', {
    body: { now_ms: ms },
  });
  assert.equal(moved.success, true, JSON.stringify(moved));
}

/** Makes a routine through the new-routine dialog. */
async function createInDialog(page, { name, instructions }) {
  await page.getByRole('button', { name: 'New routine' }).first().click();
  const dialog = page.getByRole('dialog', { name: 'New routine' });
  await dialog.getByLabel('Name').fill(name);
  await dialog.getByRole('button', { name: 'Nova' }).click();
  await dialog.getByLabel('What it does each time').fill(instructions);
  await dialog
    .getByRole('group', { name: 'How often' })
    .getByRole('button', { name: 'Every day' })
    .click();
  await dialog.getByRole('button', { name: 'Create routine' }).click();
  await dialog.waitFor({ state: 'detached' });
  return page.getByRole('complementary', { name: `${name} routine` });
}

test('a routine runs at its minute: its activity, its run row and a notification show it', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await routinesPage(context);
    const panel = await createInDialog(page, {
      name: 'Morning briefing',
      instructions: 'Send me what needs me today.',
    });
    await panel.getByText(/^Next: /).waitFor();
    const { routines } = await routinesOf(page);
    const routine = routines.find((r) => r.name === 'Morning briefing');
    assert.ok(routine?.next_run_at, JSON.stringify(routines));
    assert.equal(routine.last_run, null);

    await setClock(Date.parse(routine.next_run_at));
    const toasts = page.getByRole('list', { name: 'New notifications' });
    await toasts.getByText('Morning briefing is done').waitFor();

    await panel.getByRole('tab', { name: /^Activity/ }).click();
    const activity = panel.getByRole('region', {
      name: 'Morning briefing activity',
    });
    await activity.locator('[data-message-id]').first().waitFor();
    assert.ok((await activity.innerText()).length > 0);

    await panel.getByRole('tab', { name: 'Runs' }).click();
    const row = panel.getByRole('button', { name: /^Done/ });
    await row.waitFor();
    const { routines: after } = await routinesOf(page);
    const run = after.find((r) => r.id === routine.id).last_run;
    assert.equal(run.status, 'done');
    assert.equal(run.trigger, 'schedule');
    assert.ok(run.summary);
    await row.getByText(run.summary.slice(0, 20), { exact: false }).waitFor();
    await row.click();
    await panel.getByRole('button', { name: 'Show in activity' }).click();
    await activity.waitFor();
  }));

test('Run now with unsaved changes says it uses the saved version, and the panel resizes', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await routinesPage(context);
    const panel = await createInDialog(page, {
      name: 'Invoices',
      instructions: "Draft this month's invoices.",
    });
    await panel.getByLabel('Name').fill('Invoices, drafted');
    await panel.getByText('Run now uses the saved version.').waitFor();
    await panel.getByRole('button', { name: 'Discard' }).click();
    await panel.getByText('Run now uses the saved version.').waitFor({ state: 'detached' });

    // The panel opens 440 pixels wide and resizes between 360 and 680.
    const edge = page.getByRole('separator', { name: 'Resize routine panel' });
    assert.equal(await edge.getAttribute('aria-valuenow'), '440');
    await edge.focus();
    await page.keyboard.press('End');
    assert.equal(await edge.getAttribute('aria-valuenow'), '680');
    assert.equal(Math.round((await panel.boundingBox()).width), 680);
    await page.keyboard.press('Home');
    assert.equal(await edge.getAttribute('aria-valuenow'), '360');
  }));

test('a failing run notifies even when the routine does not ask to hear when it is done', (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await routinesPage(context);
    const { token, org } = await routinesOf(page);
    const crew = await callApi(shared.service.origin, 'GET', `/api/v1/agents?org_id=${org}`, {
      token,
    });
    const nova = crew.data.find((bot) => bot.name === 'Nova');
    const made = await callApi(shared.service.origin, 'POST', '/api/v1/routines', {
      token,
      body: {
        org_id: org,
        agent_id: nova.id,
        name: 'Flaky job',
        instructions: '/demo error',
        schedule: { frequency: 'daily', time: '07:00' },
        timezone: 'UTC',
        notify_when_done: false,
      },
    });
    assert.equal(made.success, true, JSON.stringify(made));
    const row = page.getByRole('row', { name: /Flaky job/ });
    await row.click();
    const panel = page.getByRole('complementary', {
      name: 'Flaky job routine',
    });
    await panel.getByRole('button', { name: 'Run now' }).click();
    await page
      .getByRole('list', { name: 'New notifications' })
      .getByText('Flaky job failed')
      .waitFor();
    await panel.getByRole('tab', { name: 'Runs' }).click();
    await panel.getByRole('button', { name: /^Failed/ }).waitFor();
  }));
