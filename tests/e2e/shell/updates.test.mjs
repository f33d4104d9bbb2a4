// Interface-bundle updates on the real shell: a bundle published with korvi-publish on a
// loopback release server is fetched, offered, switched on and confirmed; a bundle whose page
// never confirms is rolled back to the compiled-in interface and never fetched again. And the
// application's own update: korvi-next (the same program one patch version later, built beside
// korvi) is published, installed over a copy of the program, and runs after the restart.
//
// The shell under test must trust a key we can sign with. By default this suite builds its own
// copy in build-e2e-updates with a test key (made once by korvi-publish keygen and kept there);
// set KORVI_UPDATES_BINARY, KORVI_UPDATES_PUBLISH, KORVI_UPDATES_KEY and KORVI_UPDATES_WEB_DIST
// (the interface compiled into that binary) to use prebuilt ones; korvi-next is looked for beside
// the binary unless KORVI_UPDATES_NEXT_BINARY names it.
// KORVI_TEST_CONFIRM_SECONDS, the shell's test hook, shortens the 60-second confirmation window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import {
  chmodSync,
  cpSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, normalize } from 'node:path';
import { attachDriver, freePort, makeHome, repo, startDriver, waitFor, sleep } from '../lib/harness.mjs';

const buildDir = join(repo, 'build-e2e-updates');
const confirmSeconds = 5;
const webDist = process.env.KORVI_UPDATES_WEB_DIST ?? join(buildDir, 'web-dist');
let binary;
let nextBinary;
let publishTool;
let secretKey;
let server;
let baseUrl;
let scratch;

/** Whether two folders hold the same files with the same bytes. */
function sameTree(a, b) {
  if (!existsSync(b)) return false;
  const list = (dir) => readdirSync(dir, { recursive: true }).map(String).sort();
  const names = list(a);
  if (JSON.stringify(names) !== JSON.stringify(list(b))) return false;
  return names.every((name) => {
    const left = join(a, name);
    return statSync(left).isDirectory() || readFileSync(left).equals(readFileSync(join(b, name)));
  });
}

/** Builds (incrementally) the shell with a test key, unless prebuilt parts were given. */
function prepareShell() {
  if (process.env.KORVI_UPDATES_BINARY) {
    binary = process.env.KORVI_UPDATES_BINARY;
    nextBinary = process.env.KORVI_UPDATES_NEXT_BINARY ?? join(dirname(binary), 'korvi-next');
    publishTool = process.env.KORVI_UPDATES_PUBLISH;
    secretKey = process.env.KORVI_UPDATES_KEY;
    return;
  }
  const run = (cmd, args) => execFileSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const keyDir = join(buildDir, 'test-key');
  if (!existsSync(join(buildDir, 'build.ninja'))) {
    run('cmake', ['-S', repo, '-B', buildDir, '-G', 'Ninja', '-DKORVI_BUILD_SERVICE=OFF', '-DKORVI_BUILD_TESTS=OFF']);
  }
  run('ninja', ['-C', buildDir, 'korvi-publish']);
  publishTool = join(buildDir, 'tools/publish/korvi-publish');
  if (!existsSync(join(keyDir, 'korvi.key'))) {
    run(publishTool, ['keygen', '--out', keyDir]);
  }
  const publicKey = readFileSync(join(keyDir, 'korvi.pub.b64'), 'utf8').trim();
  // The interface of the checkout as it is now, built apart so the shared web/dist stays as is;
  // replaced only when it changed, so an unchanged interface is not compiled in again.
  const fresh = join(buildDir, 'web-dist.new');
  execFileSync('npx', ['vite', 'build', '--outDir', fresh, '--emptyOutDir', '--logLevel', 'error'], {
    cwd: join(repo, 'web'),
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  if (!sameTree(fresh, webDist)) {
    rmSync(webDist, { recursive: true, force: true });
    cpSync(fresh, webDist, { recursive: true });
  }
  rmSync(fresh, { recursive: true, force: true });
  run('cmake', ['-B', buildDir, `-DKORVI_UPDATER_PUBKEY=${publicKey}`, `-DKORVI_WEB_DIST=${webDist}`, '-DKORVI_BUILD_NEXT_VERSION=ON']);
  run('ninja', ['-C', buildDir, 'korvi', 'korvi-next']);
  binary = join(buildDir, 'shell/korvi');
  nextBinary = join(buildDir, 'shell/korvi-next');
  secretKey = join(keyDir, 'korvi.key');
}

// Requests under /stall/ that the release server holds open without answering.
const stalled = [];

/**
 * A static release server over `scratch/releases`, answering 404 for anything else; requests
 * under /stall/ are held open without an answer, as a stalled server would.
 */
function startReleaseServer() {
  const root = join(scratch, 'releases');
  server = createServer((request, response) => {
    if (request.url.startsWith('/stall/')) {
      stalled.push(response);
      return;
    }
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path);
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404).end('missing');
      return;
    }
    try {
      response.writeHead(200).end(readFileSync(file));
    } catch {
      response.writeHead(404).end('missing');
    }
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      baseUrl = `http://127.0.0.1:${server.address().port}`;
      done();
    });
  });
}

/** Publishes the built interface as `version`, with `edit` applied to its index.html. */
function publishBundle(fingerprint, version, edit) {
  const dist = join(scratch, `dist-${version}`);
  rmSync(dist, { recursive: true, force: true });
  cpSync(webDist, dist, { recursive: true });
  const index = join(dist, 'index.html');
  writeFileSync(index, edit(readFileSync(index, 'utf8')));
  execFileSync(publishTool, [
    'bundle', '--dist', dist, '--version', version, '--key', secretKey,
    '--out', join(scratch, 'releases/desktop'), '--fingerprint', fingerprint,
    '--base-url', `${baseUrl}/desktop`,
  ], { stdio: ['ignore', 'ignore', 'inherit'] });
}

/** Starts the test build of the shell in a private home with the release server configured. */
async function openUpdatingShell(home) {
  home.env.KORVI_RELEASE_URL = baseUrl;
  home.env.KORVI_TEST_CONFIRM_SECONDS = String(confirmSeconds);
  const driver = await startDriver(home.env);
  const session = await driver.driver.newSession(binary, ['--automation']);
  const close = async () => {
    await session.delete().catch(() => {});
    driver.stop();
    await sleep(300);
  };
  await pageReady(session);
  return { session, close };
}

const pageReady = (session) =>
  waitFor(() => session.execute('return typeof window.__KORVI__ === "object" && document.readyState === "complete";'), {
    what: 'the page and its bridge',
    timeoutMs: 20000,
  });

const value = async (session, cmd) => {
  const answer = await session.invoke(cmd);
  assert.ok(answer.ok, `${cmd} failed: ${answer.error}`);
  return answer.value;
};

const bundleMark = (session) => session.execute('return document.querySelector("meta[name=korvi-bundle]")?.content ?? null;');
const readRecord = (home) => JSON.parse(readFileSync(join(home.dataDir, 'ota/state.json'), 'utf8'));

// A first build of the test copy takes minutes, longer than one test file may run; build it
// beforehand with `KORVI_UPDATES_PREPARE_ONLY=1 node tests/e2e/shell/updates.test.mjs`.
const prepareOnly = process.env.KORVI_UPDATES_PREPARE_ONLY === '1';
if (prepareOnly) {
  prepareShell();
  process.exit(0);
}

before(async () => {
  prepareShell();
  scratch = mkdtempSync(join(tmpdir(), 'korvi-updates-'));
  await startReleaseServer();
});

after(() => {
  for (const response of stalled) response.destroy();
  server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

test('a published bundle is staged, offered, served after "Reload now" and confirmed', async () => {
  const home = makeHome();
  const { session, close } = await openUpdatingShell(home);
  try {
    assert.deepEqual(await value(session, 'ota_status'), { enabled: true, active: null, staged: null });
    const { fingerprint } = await value(session, 'app.info');
    publishBundle(fingerprint, '0.12.1', (html) => html.replace('<head>', '<head><meta name="korvi-bundle" content="0.12.1">'));

    assert.equal(await value(session, 'ota_fetch'), '0.12.1');
    // The page's own check runs at mount: reload it so it finds the staged bundle.
    await session.execute('location.reload();');
    await pageReady(session);
    const title = await waitFor(
      () => session.execute('return document.querySelector("[role=status] h2")?.textContent ?? null;'),
      { what: 'the update card' },
    );
    assert.equal(title, 'Korvi 0.12.1 is ready');
    const reloadNow = await waitFor(
      () => session.execute('return [...document.querySelectorAll("button")].find((b) => b.textContent === "Reload now") ?? null;'),
      { what: '"Reload now"' },
    );
    await session.click(Object.values(reloadNow)[0]);

    await waitFor(async () => (await bundleMark(session)) === '0.12.1', { what: 'the page from the bundle', timeoutMs: 20000 });
    await pageReady(session);
    await waitFor(() => readRecord(home).pending === false && readRecord(home).active === '0.12.1', { what: 'the confirmation' });
    // Past the confirmation window the bundle still serves.
    await sleep((confirmSeconds + 1) * 1000);
    assert.equal(await bundleMark(session), '0.12.1');
    assert.deepEqual(await value(session, 'ota_status'), { enabled: true, active: '0.12.1', staged: null });
    assert.equal(await value(session, 'ota_fetch'), null);
  } finally {
    await close();
    home.remove();
  }
});

test('a bundle that never confirms is rolled back, and the same version is not fetched again', async () => {
  const home = makeHome();
  const { session, close } = await openUpdatingShell(home);
  try {
    const { fingerprint } = await value(session, 'app.info');
    publishBundle(fingerprint, '0.12.2', () =>
      '<!doctype html><html><head><meta name="korvi-bundle" content="0.12.2"><title>Korvi</title></head><body><p>A page that never confirms.</p></body></html>');
    assert.equal(await value(session, 'ota_fetch'), '0.12.2');
    assert.equal(await value(session, 'ota_apply'), true);
    await session.execute('location.reload();');
    await waitFor(async () => (await bundleMark(session)) === '0.12.2', { what: 'the unconfirmed bundle' });

    // The watchdog reloads the page from the compiled-in interface.
    await waitFor(async () => (await bundleMark(session)) === null && (await session.execute('return document.querySelector("#root") !== null;')), {
      what: 'the compiled-in interface',
      timeoutMs: (confirmSeconds + 15) * 1000,
    });
    await pageReady(session);
    const record = readRecord(home);
    assert.equal(record.active, null);
    assert.equal(record.pending, false);
    assert.deepEqual(record.bad, ['0.12.2']);
    assert.equal(await value(session, 'ota_fetch'), null);
  } finally {
    await close();
    home.remove();
  }
});

/** Publishes `program` as the application release `version`. */
function publishApp(program, version) {
  execFileSync(publishTool, [
    'app', '--binary', program, '--version', version, '--key', secretKey,
    '--out', join(scratch, 'releases/desktop'), '--base-url', `${baseUrl}/desktop`, '--notes', 'Fixes',
  ], { stdio: ['ignore', 'ignore', 'inherit'] });
}

/** The version one patch after `version`, as korvi-next reports it. */
const nextPatch = (version) => {
  const [major, minor, patch] = version.split(/[.+-]/).map(Number);
  return `${major}.${minor}.${patch + 1}`;
};

test('an application update is installed in place and the restart runs the new program', async () => {
  const home = makeHome();
  // A copy stands in for the installed program, so the build's own binary stays as it is.
  const installed = join(scratch, 'installed', 'korvi');
  mkdirSync(dirname(installed), { recursive: true });
  cpSync(binary, installed);
  chmodSync(installed, 0o755);
  const port = await freePort();
  // The inspector server lets a driver attach to the running program, and again after the
  // program replaced itself in the same process.
  const env = { ...home.env, KORVI_RELEASE_URL: baseUrl, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` };
  const program = spawn(installed, ['--automation'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  program.stdout.on('data', (chunk) => (output += chunk));
  program.stderr.on('data', (chunk) => (output += chunk));
  let driver = await attachDriver(env, port);
  try {
    await pageReady(driver.session);
    const { version: current } = await value(driver.session, 'app.info');
    const next = nextPatch(current);
    publishApp(nextBinary, next);
    // The page checks at mount: reload it so it finds the release.
    await driver.session.execute('location.reload();');
    await pageReady(driver.session);
    const title = await waitFor(
      () => driver.session.execute('return document.querySelector("[role=status] h2")?.textContent ?? null;'),
      { what: 'the update card' },
    );
    assert.equal(title, `Korvi ${next} is ready`);
    const install = await waitFor(
      () => driver.session.execute('return [...document.querySelectorAll("button")].find((b) => b.textContent === "Restart to update") ?? null;'),
      { what: '"Restart to update"' },
    );
    await driver.session.click(Object.values(install)[0]);

    // Installed, then restarted in the same process from the installed path: the process's
    // program is the file now there, not the replaced one.
    const expected = readFileSync(nextBinary);
    await waitFor(() => readFileSync(installed).equals(expected), { what: 'the new program installed', timeoutMs: 60000 });
    await waitFor(() => readlinkSync(`/proc/${program.pid}/exe`) === installed, {
      what: 'the restart into the installed program',
      timeoutMs: 30000,
    });
    driver.stop();
    driver = await attachDriver(env, port);
    await pageReady(driver.session);
    assert.equal((await value(driver.session, 'app.info')).version, next);
    assert.equal(await value(driver.session, 'updater.check'), null);
    assert.equal(program.exitCode, null, output);
  } finally {
    driver.stop();
    program.kill('SIGKILL');
    rmSync(join(scratch, 'releases/desktop/latest.json'), { force: true });
    await sleep(300);
    home.remove();
  }
});

test('closing the window ends the program with exit code 0 while update downloads are running', async () => {
  const home = makeHome();
  const port = await freePort();
  const env = { ...home.env, KORVI_RELEASE_URL: `${baseUrl}/stall`, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` };
  const program = spawn(binary, ['--automation'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  program.stdout.on('data', (chunk) => (output += chunk));
  program.stderr.on('data', (chunk) => (output += chunk));
  const exited = new Promise((done) => program.on('exit', (code, signal) => done({ code, signal })));
  const driver = await attachDriver(env, port);
  try {
    await pageReady(driver.session);
    // The page's own application check is held by the server; a bundle fetch joins it.
    const before = stalled.length;
    await driver.session.execute('window.__KORVI__.invoke("ota_fetch", {}).catch(() => {}); return true;');
    await waitFor(() => stalled.length >= before + 1 && stalled.length >= 2, { what: 'two held downloads' });
    // The window may go before the driver hears back.
    await driver.session.execute('window.__KORVI__.invoke("window.close", {}).catch(() => {}); return true;').catch(() => {});
    // Well within the downloads' 30-second stall time-out: quitting cancels them.
    const ended = await Promise.race([exited, sleep(10000).then(() => null)]);
    assert.deepEqual(ended, { code: 0, signal: null }, output);
  } finally {
    driver.stop();
    program.kill('SIGKILL');
    await sleep(300);
    home.remove();
  }
});
