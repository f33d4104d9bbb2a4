// Starting the real shell for end-to-end tests: a private data home per test, WebKitWebDriver
// for scripted sessions, plain launches for second instances, and X11 queries via xdotool.

import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import net from 'node:net';
import { promisify } from 'node:util';
import { Session, WebDriver } from './webdriver.mjs';

const run = promisify(execFile);
export const repo = resolve(import.meta.dirname, '../../..');
export const korviBinary = process.env.KORVI_BINARY ?? join(repo, 'build/shell/korvi');

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Polls `probe` until it answers something truthy, or fails after `timeoutMs`. */
export async function waitFor(probe, { timeoutMs = 10000, intervalMs = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`Timed out waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
}

export function freePort() {
  return new Promise((done, failed) => {
    const server = net.createServer();
    server.once('error', failed);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

/** A private home: data, config and cache folders that only this test sees. */
export function makeHome() {
  const dir = mkdtempSync(join(tmpdir(), 'korvi-e2e-'));
  const env = {
    ...process.env,
    HOME: dir,
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_CACHE_HOME: join(dir, 'cache'),
  };
  return { dir, env, dataDir: join(dir, 'data', 'com.korvi.intelligence'), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Starts WebKitWebDriver with `env` (the shell it launches inherits it). */
export async function startDriver(env) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  child.stdout.on('data', (chunk) => log.push(String(chunk)));
  child.stderr.on('data', (chunk) => log.push(String(chunk)));
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  await waitFor(() => driver.request('GET', '/status').then(() => true), { what: 'WebKitWebDriver' });
  return { driver, child, log, stop: () => child.kill('SIGTERM') };
}

/**
 * Starts WebKitWebDriver attached to a shell that is already running with
 * WEBKIT_INSPECTOR_SERVER=127.0.0.1:`port`, and opens a session on its window. Unlike a
 * session that launched the shell, this one can be opened again after the shell restarted
 * itself in place.
 */
export async function attachDriver(env, port) {
  const driverPort = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${driverPort}`, `--target=127.0.0.1:${port}`], {
    env,
    stdio: ['ignore', 'ignore', 'ignore'],
  });
  const driver = new WebDriver(`http://127.0.0.1:${driverPort}`);
  try {
    await waitFor(() => driver.request('GET', '/status').then(() => true), { what: 'WebKitWebDriver' });
    const value = await waitFor(() => driver.request('POST', '/session', { capabilities: { alwaysMatch: {} } }), {
      what: 'a session on the running shell',
      timeoutMs: 20000,
      intervalMs: 300,
    });
    return { session: new Session(driver, value.sessionId), stop: () => child.kill('SIGTERM') };
  } catch (error) {
    child.kill('SIGTERM');
    throw error;
  }
}

/** Opens a WebDriver session on a fresh start of the shell and waits for its bridge. */
export async function openShell(home, extraArgs = []) {
  const driver = await startDriver(home.env);
  const session = await driver.driver.newSession(korviBinary, ['--automation', ...extraArgs]);
  await waitFor(() => session.execute('return typeof window.__KORVI__ === "object" && document.readyState === "complete";'), { what: 'the page and its bridge' });
  const close = async () => {
    await session.delete().catch(() => {});
    driver.stop();
    await sleep(300);
  };
  return { session, driver, close };
}

/** Launches the shell without WebDriver; answers {code, stdout, stderr} when it ends. */
export function launch(home, args, { timeoutMs = 15000 } = {}) {
  return new Promise((done, failed) => {
    const child = spawn(korviBinary, args, { env: home.env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      failed(new Error(`korvi ${args.join(' ')} did not end in ${timeoutMs} ms`));
    }, timeoutMs);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      done({ code, signal, stdout, stderr });
    });
  });
}

/** Starts the shell in the background and hands back the child process. */
export function start(home, args = []) {
  const child = spawn(korviBinary, args, { env: home.env, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (chunk) => (child.output += chunk));
  child.stderr.on('data', (chunk) => (child.output += chunk));
  child.exited = new Promise((done) => child.on('exit', (code, signal) => done({ code, signal })));
  return child;
}

export async function xdotool(...args) {
  const { stdout } = await run('xdotool', args);
  return stdout.trim();
}

/** X11 ids of visible main windows titled exactly "Korvi" (the tray icon, too small, is not one). */
export async function korviWindows() {
  let ids = [];
  try {
    const out = await xdotool('search', '--onlyvisible', '--name', '^Korvi$');
    ids = out ? out.split('\n') : [];
  } catch {
    return [];
  }
  const windows = [];
  for (const id of ids) {
    const size = await windowGeometry(id).catch(() => null);
    if (size && size.WIDTH >= 300) windows.push(id);
  }
  return windows;
}

export async function windowGeometry(id) {
  const out = await xdotool('getwindowgeometry', '--shell', id);
  return Object.fromEntries(out.split('\n').map((line) => line.split('=')).map(([k, v]) => [k, Number(v)]));
}

/** The X11 _NET_WM_STATE atoms of a window, as set by the window manager. */
export async function wmState(id) {
  const { stdout } = await run('xprop', ['-id', id, '_NET_WM_STATE']);
  return stdout;
}
