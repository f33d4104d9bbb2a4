// The web view under a hostile page: it never leaves its own origin, answers commands only
// to the app's own top frame, serves nothing outside the compiled-in files, and keeps a
// strict content policy.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, openShell, korviWindows, sleep, waitFor } from '../lib/harness.mjs';

let home;
let shell;
let session;

before(async () => {
  home = makeHome();
  shell = await openShell(home);
  session = shell.session;
});

after(async () => {
  await shell.close();
  home.remove();
});

const here = () => session.execute('return location.href;');
const stillHome = async (what) => {
  await sleep(800);
  assert.match(await here(), /^korvi-app:\/\/main\//, `${what} navigated away`);
  assert.equal((await korviWindows()).length, 1, `${what} opened a window`);
};

test('navigation to another origin is refused', async () => {
  const attempts = {
    location: `location.href = 'https://example.com/';`,
    'window.open': `window.__opened = window.open('https://example.com/');`,
    'target=_blank link': `const a = document.createElement('a'); a.href = 'https://example.com/'; a.target = '_blank'; document.body.append(a); a.click();`,
    'form post': `const f = document.createElement('form'); f.method = 'post'; f.action = 'https://example.com/'; document.body.append(f); f.submit();`,
    'meta refresh': `const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=https://example.com/'; document.head.append(m);`,
    'data: document': `location.href = 'data:text/html,<p>x</p>';`,
  };
  for (const [what, script] of Object.entries(attempts)) {
    await session.execute(script).catch(() => {});
    await stillHome(what);
  }
  assert.equal(await session.execute('return window.__opened ?? null;'), null);
});

test('commands from subframes or documents without the bridge are refused', async () => {
  const outcome = await session.executeAsync(`
    const done = arguments[0];
    const results = {};
    const attempt = (name, win) => {
      try {
        const channel = win.webkit && win.webkit.messageHandlers && win.webkit.messageHandlers.korvi;
        if (!channel) { results[name] = 'no channel'; return Promise.resolve(); }
        return channel.postMessage({ cmd: 'ota_status', args: {} }).then(
          (v) => { results[name] = 'answered ' + v; },
          (e) => { results[name] = 'refused: ' + (e && e.message); });
      } catch (e) { results[name] = 'threw: ' + e; return Promise.resolve(); }
    };
    const frame = document.createElement('iframe');
    document.body.append(frame);
    const blank = frame.contentWindow;
    Promise.all([
      attempt('about:blank subframe', blank),
      attempt('top frame without token', window),
      (blank.__KORVI__ ? Promise.resolve(results['subframe bridge'] = 'present') : Promise.resolve(results['subframe bridge'] = 'absent')),
    ]).then(() => done(results));`);
  assert.equal(outcome['subframe bridge'], 'absent');
  for (const name of ['about:blank subframe', 'top frame without token']) {
    assert.ok(/refused|no channel/.test(outcome[name]), `${name}: ${outcome[name]}`);
  }
  // The app's own bridge still works.
  assert.equal((await session.invoke('ota_status')).ok, true);
});

test('asset requests outside the compiled-in files answer not found', async () => {
  const statuses = await session.executeAsync(`
    const done = arguments[0];
    const paths = ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/assets/..%2f..%2findex.html', '//etc/passwd', '/index.html%00.js', '/%00', '/no-such-file.js'];
    Promise.all(paths.map((p) => fetch('korvi-app://main' + p).then((r) => [p, r.status], (e) => [p, 'failed']))).then((r) => done(Object.fromEntries(r)));`);
  for (const [path, status] of Object.entries(statuses)) {
    assert.ok(status === 404 || status === 'failed', `${path} answered ${status}`);
  }
  const index = await session.executeAsync(`fetch('korvi-app://main/index.html').then((r) => arguments[0](r.status));`);
  assert.equal(index, 200);
});

test('the content policy forbids eval, inline scripts and foreign connections', async () => {
  const result = await session.executeAsync(`
    const done = arguments[0];
    const out = {};
    try { eval('1 + 1'); out.eval = 'ran'; } catch (e) { out.eval = 'blocked'; }
    try { new Function('return 1')(); out.func = 'ran'; } catch (e) { out.func = 'blocked'; }
    window.__inline = 'no';
    const s = document.createElement('script'); s.textContent = 'window.__inline = "ran"'; document.body.append(s);
    out.inline = window.__inline;
    fetch('http://example.com/').then(() => { out.fetch = 'ran'; }, () => { out.fetch = 'blocked'; })
      .then(() => fetch('http://127.0.0.1:9/').then(() => { out.otherPort = 'ran'; }, (e) => { out.otherPort = 'blocked'; }))
      .then(() => done(out));`);
  assert.deepEqual(result, { eval: 'blocked', func: 'blocked', inline: 'no', fetch: 'blocked', otherPort: 'blocked' });
  await waitFor(() => session.execute('return document.querySelector("meta[http-equiv=Content-Security-Policy]") !== null;'), { what: 'the policy tag' });
});

test('bad command arguments answer an error text and the process lives on', async () => {
  const cases = [
    ['open_external', {}],
    ['open_external', { url: 42 }],
    ['set_tray_status', { status: 7 }],
    ['http.fetch', { method: 'GET' }],
    ['http.fetch', { method: 'GET', url: 'https://example.com/', headers: [] }],
    ['clipboard.write_text', { text: null }],
    ['no.such.command', {}],
  ];
  for (const [cmd, args] of cases) {
    const answer = await session.invoke(cmd, args);
    assert.equal(answer.ok, false, `${cmd} ${JSON.stringify(args)} answered ${JSON.stringify(answer)}`);
    assert.equal(typeof answer.error, 'string');
    assert.ok(answer.error.length > 0);
  }
  assert.equal((await session.invoke('ota_apply')).value, false);
  // Key order is read inside the page: WebDriver's own serialisation does not keep it.
  const keys = await session.executeAsync(`window.__KORVI__.invoke('ota_status', {}).then((s) => arguments[0](Object.keys(s).join(',')));`);
  assert.equal(keys, 'enabled,active,staged');
  const status = (await session.invoke('ota_status')).value;
  assert.deepEqual([status.active, status.staged], [null, null]);
});
