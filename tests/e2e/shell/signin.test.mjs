// Signing up and in inside the real shell: every request takes the shell's HTTP road to the local
// service on port 8080 (the address the interface is built for), and the session survives a
// restart of the program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, openShell, waitFor } from '../lib/harness.mjs';
import { button, heading, type } from '../lib/page.mjs';
import { startService as startServiceOn } from '../lib/service.mjs';

const PORT = 8080;
const origin = `http://127.0.0.1:${PORT}`;

const startService = () => startServiceOn({ prefix: 'korvi-shell-signin-', port: PORT });

async function latestCode(email) {
  const mails = (await (await fetch(`${origin}/dev/outbox`)).json()).data;
  const mail = mails.find((m) => m.to === email && m.subject.startsWith('Your Korvi code'));
  return /([A-Z0-9]{4})-([A-Z0-9]{4})/.exec(mail?.subject ?? '')?.slice(1).join('');
}

const text = (session, sentence) =>
  waitFor(() => session.execute('return document.body.innerText.includes(arguments[0]);', sentence), { what: `the text "${sentence}"` });

test('sign up, restart with the session kept, sign out and back in: all over the shell road', { timeout: 150000 }, async () => {
  const service = await startService();
  const home = makeHome();
  const email = `shell-${process.pid}@example.com`;
  let shell;
  try {
    shell = await openShell(home);
    let { session } = shell;
    assert.equal(await session.execute('return typeof window.__KORVI__.invoke;'), 'function');

    await session.click(await button(session, 'Create an account'));
    await type(session, 'Your name', 'Shell Person');
    await type(session, 'Work email', email);
    await type(session, 'Password', 'through the shell');
    await session.click(await button(session, 'Continue'));
    await heading(session, 'Confirm your email');
    const code = await waitFor(() => latestCode(email), { what: 'the sign-up code' });
    // Typed into the first box, the code runs on through the others and submits itself.
    await type(session, 'Character 1 of 8', code);
    await heading(session, 'Set up your workspace');
    const stored = await session.execute('return JSON.parse(localStorage.getItem("korvi.session")).user.email;');
    assert.equal(stored, email);

    await shell.close();
    shell = await openShell(home);
    session = shell.session;
    await heading(session, 'Set up your workspace');

    await session.click(await button(session, 'Sign out'));
    await session.click(await button(session, 'Sign in'));
    await heading(session, 'Sign in to Korvi');
    await type(session, 'Work email', email);
    await type(session, 'Password', 'not the password');
    await session.click(await button(session, 'Sign in'));
    await text(session, "That email and password don't match an account.");
    // The screen kept the wrong password: Backspace it away, then type the right one.
    await type(session, 'Password', '\uE003'.repeat('not the password'.length) + 'through the shell');
    await session.click(await button(session, 'Sign in'));
    await heading(session, 'Set up your workspace');
  } finally {
    await shell?.close();
    home.remove();
    await service.stop();
  }
});
