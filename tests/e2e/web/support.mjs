// Running the built interface in Chromium against the real local service: one service per test
// file on a fresh data folder, one browser context per test, and logs plus a screenshot kept
// under test-results/web/ when a test fails.
import { after, before } from 'node:test';

import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { serviceBinary, startService as runService } from '../lib/service.mjs';

export { serviceBinary };

export const repo = resolve(import.meta.dirname, '../../..');
// Playwright is a development dependency of the interface, so it is found from there.
const { chromium } = createRequire(join(repo, 'web/package.json'))('playwright-core');
export const webDist = process.env.KORVI_WEB_DIST ?? join(repo, 'web/dist');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const resultsDir = join(repo, 'test-results/web');

/** The flags that keep headless Chromium quiet, offline and inside its own folder. */
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
];

/** Starts the service on a free port with its own data folder; answers its origin and a stop. */
export function startService(extraArgs = []) {
  return runService({ prefix: 'korvi-web-e2e-', args: ['--web-dir', webDist, ...extraArgs] });
}

/** Launches headless Chromium from Debian. */
export function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_ARGS });
}

/** The mail the service has "sent", newest first. */
export async function outbox(origin) {
  const answer = await fetch(`${origin}/dev/outbox`);
  const body = await answer.json();
  if (!body.success) throw new Error(`outbox: ${JSON.stringify(body)}`);
  return body.data;
}

/** The code in the newest mail to `email` whose subject starts with `subject`. */
export async function latestCode(origin, email, subject) {
  const mail = (await outbox(origin)).find((m) => m.to === email && m.subject.startsWith(subject));
  if (!mail) throw new Error(`no mail "${subject}" to ${email}`);
  const match = /([A-Z0-9]{4})-([A-Z0-9]{4})/.exec(mail.subject);
  if (!match) throw new Error(`no code in "${mail.subject}"`);
  return `${match[1]}-${match[2]}`;
}

/** Calls the service's API from the test itself. */
export async function callApi(origin, method, path, { body, token } = {}) {
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (token !== undefined) headers.Authorization = `Bearer ${token}`;
  const answer = await fetch(`${origin}${path}`, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return answer.json();
}

/** Makes a confirmed account through the API, so tests that need one skip the screens. */
export async function makeAccount(origin, { name = 'Grace Hopper', email, password }) {
  const started = await callApi(origin, 'POST', '/api/v1/auth/register', { body: { name, email, password } });
  if (!started.success) throw new Error(`register: ${JSON.stringify(started)}`);
  const code = (await latestCode(origin, email, 'Your Korvi code')).replace('-', '');
  const verified = await callApi(origin, 'POST', '/api/v1/auth/verify-otp', { body: { email, code } });
  if (!verified.success) throw new Error(`verify: ${JSON.stringify(verified)}`);
  return verified.data;
}

/**
 * Gives an account a paid workspace through the API and the local payment page, so tests that
 * need the workspace screen skip onboarding. Answers the workspace.
 */
export async function makeWorkspace(origin, token, { name = 'Test Lab', type = 'INDIVIDUAL' } = {}) {
  const made = await callApi(origin, 'POST', '/api/v1/organizations', { token, body: { name, type } });
  if (!made.success) throw new Error(`workspace: ${JSON.stringify(made)}`);
  const plans = await callApi(origin, 'GET', `/api/v1/plans?user_type=${type}`, { token });
  const plan = plans.data?.plans?.[0];
  if (!plan) throw new Error(`no plan for ${type}: ${JSON.stringify(plans)}`);
  const checkout = await callApi(origin, 'POST', `/api/v1/organizations/${made.data.id}/billing/checkout`, {
    token,
    body: { plan_id: plan.id, seats: 1 },
  });
  if (!checkout.success) throw new Error(`checkout: ${JSON.stringify(checkout)}`);
  const paid = await fetch(`${checkout.data.checkout_url}/pay`, { method: 'POST' });
  if (!paid.ok) throw new Error(`payment page answered ${paid.status}`);
  return made.data;
}

/** Makes a confirmed account that already has a paid workspace; answers the sign-in answer. */
export async function makeAccountWithWorkspace(origin, account) {
  const signedIn = await makeAccount(origin, account);
  await makeWorkspace(origin, signedIn.access_token);
  return signedIn;
}

/** The session record the page keeps, or null. */
export async function storedSession(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('korvi.session') ?? 'null'));
}

/** Pastes text into an element the way a clipboard paste arrives. */
export async function pasteInto(locator, text) {
  await locator.focus();
  await locator.evaluate((element, pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

let unique = 0;
/** A fresh address for each account a test makes. */
export function newEmail(label) {
  unique += 1;
  return `${label}-${process.pid}-${unique}@example.com`;
}

function safeName(text) {
  return text.replace(/[^a-z0-9]+/gi, '-').replace(/^-|-$/g, '').slice(0, 80);
}

/**
 * Runs `body(page)` in a new browser context at the service's page. When it fails, the page's
 * screenshot, its console and the service's log are written under test-results/web/.
 */
export async function withPage(t, browser, service, body) {
  const context = await browser.newContext({ viewport: { width: 1200, height: 760 } });
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`[${message.type()}] ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`[pageerror] ${error.message}`));
  try {
    await page.goto(`${service.origin}/`);
    await body(page);
  } catch (error) {
    mkdirSync(resultsDir, { recursive: true });
    const base = join(resultsDir, safeName(t.name));
    await page.screenshot({ path: `${base}.png`, fullPage: true }).catch(() => {});
    writeFileSync(
      `${base}.log`,
      `${error?.stack ?? error}\n\n== page console\n${messages.join('\n')}\n\n== service\n${service.log.join('')}`,
    );
    throw error;
  } finally {
    await context.close();
  }
}

/** From the welcome screen, signs in with the credentials screen. */
export async function signInOnPage(page, email, password) {
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByRole('heading', { name: 'Sign in to Korvi' }).waitFor();
  await page.getByLabel('Work email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
}

/** Waits for the first-workspace set-up of a signed-in person who has no workspace yet. */
export async function waitForOnboarding(page) {
  await page.getByRole('heading', { name: 'Set up your workspace' }).waitFor();
}

/** Waits for the workspace screen of a signed-in person with a workspace. */
export async function waitForWorkspace(page) {
  await page.getByRole('navigation', { name: 'Main' }).waitFor();
}

/** Waits until the page holds a session, whatever screen it shows next. */
export async function waitForSession(page) {
  await page.waitForFunction(() => localStorage.getItem('korvi.session') !== null);
}

/** Opens the profile settings from the workspace screen's account menu. */
export async function openProfile(page) {
  await page.getByRole('button', { name: 'Account' }).click();
  await page.getByRole('menuitem', { name: 'Profile' }).click();
  await page.getByRole('heading', { name: 'Profile', exact: true }).waitFor();
}

/** Signs out from the workspace screen's account menu. */
export async function signOutOnPage(page) {
  await page.getByRole('button', { name: 'Account' }).click();
  await page.getByRole('menuitem', { name: 'Sign out' }).click();
}

/** Starts one service and one browser for a test file's tests and stops them afterwards. */
export function useServiceAndBrowser(serviceArgs = []) {
  const shared = { service: undefined, browser: undefined };
  before(async () => {
    shared.service = await startService(serviceArgs);
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.service?.stop();
  });
  return shared;
}
