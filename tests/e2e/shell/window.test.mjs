// The main window: title, size limits, window controls, second launches and deep links.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { makeHome, korviBinary, openShell, launch, korviWindows, windowGeometry, wmState, xdotool, waitFor, sleep } from '../lib/harness.mjs';

async function withShell(body, extraArgs = []) {
  const home = makeHome();
  const shell = await openShell(home, extraArgs);
  try {
    await body(shell.session, home);
  } finally {
    await shell.close();
    home.remove();
  }
}

const minimized = (session) => session.invoke('window.state').then((r) => r.value.minimized);

test('the window is titled Korvi, 1400 x 700, centred, undecorated, never below 900 x 600', () =>
  withShell(async (session) => {
    const [id] = await waitFor(korviWindows, { what: 'the Korvi window' });
    const size = await windowGeometry(id);
    assert.equal(size.WIDTH, 1400);
    assert.equal(size.HEIGHT, 700);
    assert.equal(size.X, (1920 - 1400) / 2);
    assert.equal((await session.invoke('window.is_decorated')).value, false);

    await xdotool('windowsize', id, '400', '300');
    await sleep(500);
    const shrunk = await windowGeometry(id);
    assert.ok(shrunk.WIDTH >= 900 && shrunk.HEIGHT >= 600, `shrunk to ${shrunk.WIDTH} x ${shrunk.HEIGHT}`);
  }));

test('Maximize turns its label into Restore, and back', () =>
  withShell(async (session) => {
    const maximize = await waitFor(() => session.findElement('button[aria-label="Maximize"]'), { what: 'the Maximize button' });
    await session.click(maximize);
    await waitFor(() => session.invoke('window.is_maximized').then((r) => r.value), { what: 'a maximized window' });
    const restore = await waitFor(() => session.findElement('button[aria-label="Restore"]'), { what: 'the Restore label' });
    await session.click(restore);
    await waitFor(() => session.invoke('window.is_maximized').then((r) => !r.value), { what: 'a restored window' });
    await waitFor(() => session.findElement('button[aria-label="Maximize"]'), { what: 'the Maximize label again' });
  }));

test('a second launch exits, leaves one window and brings it forward un-minimized', () =>
  withShell(async (session, home) => {
    await waitFor(korviWindows, { what: 'the Korvi window' });
    await session.invoke('window.minimize');
    await waitFor(() => minimized(session), { what: 'a minimized window' });

    const second = await launch(home, []);
    assert.equal(second.code, 0);
    await waitFor(async () => !(await minimized(session)), { what: 'the window back' });
    const state = (await session.invoke('window.state')).value;
    assert.equal(state.visible, true);
    assert.equal(state.focused, true);
    assert.equal((await korviWindows()).length, 1);
  }));

test('a korvi: link given to a second launch restores the window and reaches the page', () =>
  withShell(async (session, home) => {
    await session.execute(`window.__links = []; window.__KORVI__.listen('deep-link://new-url', (links) => window.__links.push(links));`);
    await session.invoke('window.minimize');
    await waitFor(() => minimized(session), { what: 'a minimized window' });

    const second = await launch(home, ['--', 'korvi://billing?status=paid']);
    assert.equal(second.code, 0);
    await waitFor(async () => !(await minimized(session)), { what: 'the window back' });
    const links = await waitFor(() => session.execute('return window.__links.length ? window.__links : null;'), { what: 'the link in the page' });
    assert.deepEqual(links, [['korvi://billing?status=paid']]);
  }));

test('a deep-link payload that is not a list of URLs changes nothing', () =>
  withShell(async (session) => {
    for (const payload of ['korvi://billing', [42], ['not a url'], { url: 'korvi://x' }, null]) {
      await session.invoke('window.minimize');
      await waitFor(() => minimized(session), { what: 'a minimized window' });
      await session.invoke('event.emit', { event: 'deep-link://new-url', payload });
      await sleep(700);
      assert.equal(await minimized(session), true, `payload ${JSON.stringify(payload)} restored the window`);
      await session.invoke('window.state');
      // Put it back for the next case through the tray-independent route.
      await session.invoke('event.emit', { event: 'deep-link://new-url', payload: ['korvi://billing'] });
      await waitFor(async () => !(await minimized(session)), { what: 'a well-formed payload to restore the window' });
    }
  }));

test('odd command lines start nothing but the listed links', () =>
  withShell(async (session, home) => {
    const started = await session.invoke('deep_link.get_current');
    assert.deepEqual(started.value, ['korvi://mcp?a=1']);

    await session.execute(`window.__links = []; window.__KORVI__.listen('deep-link://new-url', (links) => window.__links.push(links));`);
    const long = 'korvi://billing?x=' + 'a'.repeat(64 * 1024);
    const second = await launch(home, ['--gtk-module=libnothing', '--', 'korvi://one', 'korvi://two', long, 'https://example.com/']);
    assert.equal(second.code, 0);
    const links = await waitFor(() => session.execute('return window.__links.length ? window.__links : null;'), { what: 'the links' });
    assert.deepEqual(links, [['korvi://one', 'korvi://two']]);

    // A link that is not valid UTF-8 is dropped before it reaches the page.
    const bad = spawnSync('bash', ['-c', `"$0" -- "$(printf 'korvi://billing\\xff')"`, korviBinary], { env: home.env, timeout: 15000 });
    assert.equal(bad.status, 0);
    await sleep(500);
    assert.equal((await session.execute('return window.__links.length;')), 1);
  }, ['--gtk-module=libnothing', '--', 'korvi://mcp?a=1', 'not-a-link']));

test('the installed desktop entry hands korvi: links over after "--"', () =>
  withShell(async (session, home) => {
    const entry = await waitFor(() => {
      try {
        return readFileSync(`${home.env.XDG_DATA_HOME}/applications/com.korvi.intelligence.desktop`, 'utf8');
      } catch {
        return null;
      }
    }, { what: 'the desktop entry' });
    assert.match(entry, /^Exec=".*korvi" -- %u$/m);
    assert.match(entry, /^MimeType=x-scheme-handler\/korvi;$/m);

    await session.execute(`window.__links = []; window.__KORVI__.listen('deep-link://new-url', (links) => window.__links.push(links));`);
    // The desktop's own opener resolves the scheme through the entry, as a browser would.
    const opened = spawnSync('gio', ['open', 'korvi://billing?via=desktop'], { env: home.env, timeout: 15000 });
    assert.equal(opened.status, 0, String(opened.stderr));
    const links = await waitFor(() => session.execute('return window.__links.length ? window.__links : null;'), { what: 'the link in the page' });
    assert.deepEqual(links, [['korvi://billing?via=desktop']]);
  }));
