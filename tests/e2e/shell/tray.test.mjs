// The tray icon on a real system tray: its looks and tooltips, its left click, its menu,
// and quitting; and what the page stores surviving a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, openShell, start, korviWindows, wmState, xdotool, waitFor, sleep } from '../lib/harness.mjs';

async function trayIcon(session) {
  return waitFor(async () => {
    const found = (await session.invoke('tray.describe')).value;
    return found && found.embedded && found.width > 0 ? found : null;
  }, { what: 'the tray icon in the system tray' });
}

test('set_tray_status picks the image and tooltip by exact status text', async () => {
  const home = makeHome();
  const shell = await openShell(home);
  try {
    const { session } = shell;
    const plain = await trayIcon(session);
    assert.equal(plain.tooltip, 'Korvi');
    assert.equal(plain.amber_pixels + plain.green_pixels, 0);

    const cases = [
      ['needs-you', 'Korvi \u00b7 a bot needs you', 'amber'],
      ['idle', 'Korvi', null],
      ['working', 'Korvi \u00b7 bots are working', 'green'],
      ['Working', 'Korvi', null],
      ['', 'Korvi', null],
    ];
    for (const [status, tooltip, dot] of cases) {
      assert.deepEqual(await session.invoke('set_tray_status', { status }), { ok: true, value: null });
      const icon = (await session.invoke('tray.describe')).value;
      assert.equal(icon.tooltip, tooltip, `tooltip for ${JSON.stringify(status)}`);
      assert.equal(icon.amber_pixels > 0, dot === 'amber', `amber dot for ${JSON.stringify(status)}`);
      assert.equal(icon.green_pixels > 0, dot === 'green', `green dot for ${JSON.stringify(status)}`);
    }
  } finally {
    await shell.close();
    home.remove();
  }
});

test('rapid status changes leave the tray showing the last one sent', async () => {
  const home = makeHome();
  const shell = await openShell(home);
  try {
    const { session } = shell;
    await trayIcon(session);
    // The interface sends "idle" for the old value and then the new value without waiting in
    // between; a burst of calls must end on the last one sent however they are scheduled.
    const looks = {
      'needs-you': ['Korvi \u00b7 a bot needs you', 'amber'],
      working: ['Korvi \u00b7 bots are working', 'green'],
      idle: ['Korvi', null],
    };
    for (const [burst, last] of [['needs-you', 'idle'], ['idle', 'needs-you'], ['needs-you', 'working']]) {
      const sent = await session.executeAsync(
        `const [burst, last, done] = arguments;
         const calls = [];
         for (let i = 0; i < 60; i += 1) {
           calls.push(window.__KORVI__.invoke('set_tray_status', { status: burst }));
         }
         calls.push(window.__KORVI__.invoke('set_tray_status', { status: last }));
         Promise.all(calls).then(() => done(true), (error) => done(String(error)));`,
        burst,
        last,
      );
      assert.equal(sent, true);
      const icon = (await session.invoke('tray.describe')).value;
      const [tooltip, dot] = looks[last];
      assert.equal(icon.tooltip, tooltip, `after a burst of ${burst} and then ${last}`);
      assert.equal(icon.amber_pixels > 0, dot === 'amber');
      assert.equal(icon.green_pixels > 0, dot === 'green');
    }
  } finally {
    await shell.close();
    home.remove();
  }
});

test('a left click on the tray icon restores the window without opening the menu', async () => {
  const home = makeHome();
  const shell = await openShell(home);
  try {
    const { session } = shell;
    const icon = await trayIcon(session);
    await session.invoke('window.minimize');
    await waitFor(() => session.invoke('window.state').then((r) => r.value.minimized), { what: 'a minimized window' });
    await xdotool('mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2));
    await xdotool('click', '1');
    await waitFor(() => session.invoke('window.state').then((r) => !r.value.minimized && r.value.focused), { what: 'the window restored' });
    const menus = await xdotool('search', '--onlyvisible', '--name', '^$').catch(() => '');
    assert.equal((await korviWindows()).length, 1, menus);
  } finally {
    await shell.close();
    home.remove();
  }
});

test('the tray menu offers Open Korvi and Quit Korvi, and Quit ends with exit code 0', async () => {
  const home = makeHome();
  // Found through automation first, so the icon's place on screen is known.
  const probe = await openShell(home);
  const icon = await trayIcon(probe.session);
  await probe.close();
  await waitFor(async () => (await korviWindows()).length === 0, { what: 'the probe to end' });

  const child = start(home);
  try {
    await waitFor(async () => (await korviWindows()).length === 1, { what: 'the Korvi window' });
    await sleep(1500);
    await xdotool('mousemove', String(icon.x + icon.width / 2), String(icon.y + icon.height / 2));
    await xdotool('click', '3');
    await sleep(700);
    // The menu's first item is "Open Korvi", the second "Quit Korvi".
    await xdotool('key', 'Down', 'Down', 'Return');
    const ended = await Promise.race([child.exited, sleep(10000).then(() => null)]);
    assert.deepEqual(ended, { code: 0, signal: null }, child.output);
  } finally {
    child.kill('SIGKILL');
    home.remove();
  }
});

test('local storage written by the page is still there after a restart', async () => {
  const home = makeHome();
  try {
    const first = await openShell(home);
    await first.session.execute(`localStorage.setItem('korvi.e2e', 'kept ' + location.origin);`);
    // Ending the session closes the window, which ends the program.
    await first.close();
    await waitFor(async () => (await korviWindows()).length === 0, { what: 'the first run to end' });

    const second = await openShell(home);
    const value = await second.session.execute(`return localStorage.getItem('korvi.e2e');`);
    await second.close();
    assert.equal(value, 'kept korvi-app://main');
  } finally {
    home.remove();
  }
});
