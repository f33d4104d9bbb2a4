// Paying for a plan from inside the real shell: checkout opens in the system browser through
// open_external (a stand-in browser records the address), the payment is made on the local
// payment page, and the korvi://billing link the page returns with reaches the window through a
// second launch, which brings the window forward and lets onboarding finish.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, makeHome, openShell, waitFor } from '../lib/harness.mjs';
import { button, byXPath, heading, type } from '../lib/page.mjs';
import { startService as startServiceOn } from '../lib/service.mjs';

// The interface inside the shell is built to reach the local service here.
const PORT = 8080;
const origin = `http://127.0.0.1:${PORT}`;
const PASSWORD = 'paid from the shell';

const startService = () => startServiceOn({ prefix: 'korvi-shell-billing-', port: PORT });

/** Makes the private home's default web browser a script that writes each address to a file. */
function fakeBrowser(home) {
  const opened = join(home.dir, 'opened.txt');
  const script = join(home.dir, 'fake-browser.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  const apps = join(home.env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, 'korvi-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nNoDisplay=true\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n',
  );
  mkdirSync(home.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(home.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=korvi-test-browser.desktop\n' +
      'x-scheme-handler/https=korvi-test-browser.desktop\n',
  );
  return () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []);
}

async function api(method, path, { body, token } = {}) {
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (token !== undefined) headers.Authorization = `Bearer ${token}`;
  const answer = await fetch(`${origin}${path}`, { method, headers, body: body && JSON.stringify(body) });
  return answer.json();
}

/** A confirmed account with an unpaid personal workspace, so sign-in lands on the plan step. */
async function accountWithUnpaidWorkspace(email) {
  await api('POST', '/api/v1/auth/register', { body: { name: 'Shell Payer', email, password: PASSWORD } });
  const mails = (await api('GET', '/dev/outbox')).data;
  const code = /([A-Z0-9]{4})-([A-Z0-9]{4})/.exec(mails.find((m) => m.to === email).subject).slice(1).join('');
  const signedIn = (await api('POST', '/api/v1/auth/verify-otp', { body: { email, code } })).data;
  await api('POST', '/api/v1/organizations', {
    token: signedIn.access_token,
    body: { name: 'Shell Studio', type: 'INDIVIDUAL' },
  });
}

const minimized = (session) => session.invoke('window.state').then((r) => r.value.minimized);

test('checkout opens in the browser and the korvi://billing link of a second launch finishes onboarding', { timeout: 170000 }, async () => {
  const service = await startService();
  const home = makeHome();
  const opened = fakeBrowser(home);
  const email = `shell-billing-${process.pid}@example.com`;
  let shell;
  try {
    await accountWithUnpaidWorkspace(email);
    shell = await openShell(home);
    const { session } = shell;
    await session.click(await button(session, 'Sign in'));
    await heading(session, 'Sign in to Korvi');
    await type(session, 'Work email', email);
    await type(session, 'Password', PASSWORD);
    await session.click(await button(session, 'Sign in'));

    await heading(session, 'Choose a plan');
    await heading(session, 'Pick a plan for Shell Studio');
    await session.execute(
      `window.__returns = []; window.addEventListener('korvi:billing-return', (e) => window.__returns.push(e.detail.status));`,
    );
    await session.click(await button(session, 'Continue to payment'));
    await heading(session, 'Finish paying in your browser');
    const [checkout] = await waitFor(() => (opened().length ? opened() : null), { what: 'the checkout address in the browser' });
    assert.match(checkout, new RegExp(`^${origin}/pay/checkout/`));

    const paid = await (await fetch(`${checkout}/pay`, { method: 'POST' })).text();
    assert.ok(paid.includes('korvi://billing?status=succeeded'));
    await session.invoke('window.minimize');
    await waitFor(() => minimized(session), { what: 'a minimized window' });
    const second = await launch(home, ['--', 'korvi://billing?status=succeeded']);
    assert.equal(second.code, 0);
    await waitFor(async () => !(await minimized(session)), { what: 'the window brought forward' });
    const returns = await waitFor(() => session.execute('return window.__returns.length ? window.__returns : null;'), {
      what: 'the billing return in the page',
    });
    assert.deepEqual(returns, ['succeeded']);

    await heading(session, 'Payment received');
    await session.click(await button(session, 'Hire your first bot'));
    await waitFor(() => byXPath(session, '//nav[@aria-label="Main"]'), { timeoutMs: 20000, what: 'the workspace screen' });
  } finally {
    await shell?.close();
    home.remove();
    await service.stop();
  }
});
