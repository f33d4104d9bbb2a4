// The shell's facilities as the page meets them: HTTP through the native client (allow-list,
// streamed bodies, cancel, cookies kept across restarts), the clipboard, and notifications.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { makeHome, openShell, waitFor } from '../lib/harness.mjs';

function loopbackServer() {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push({ url: req.url, cookie: req.headers.cookie ?? null, method: req.method });
    if (req.url === '/set-cookie') {
      res.writeHead(200, { 'set-cookie': 'korvi_sid=abc123; Path=/; Max-Age=3600', 'content-type': 'application/json' });
      res.end('{"ok":true}');
    } else if (req.url === '/empty') {
      res.writeHead(204).end();
    } else if (req.url === '/slow') {
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.write('first chunk');
      // Never finishes: the page cancels it.
    } else {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ path: req.url }));
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done({ server, seen, base: `http://127.0.0.1:${server.address().port}` })));
}

const exchange = (session, url, method = 'GET') =>
  session.executeAsync(`
    const [url, method, done] = arguments;
    const K = window.__KORVI__;
    (async () => {
      const { rid } = await K.invoke('http.fetch', { method, url, headers: [['accept', 'application/json']], body: null });
      const head = await K.invoke('http.fetch_send', { rid });
      let text = '';
      for (;;) {
        const part = await K.invoke('http.fetch_read_body', { rid });
        if (part.chunk) text += atob(part.chunk);
        if (part.done) break;
      }
      return { status: head.status, text };
    })().then((r) => done({ ok: true, ...r }), (e) => done({ ok: false, error: String(e && e.message) }));`, url, method);

test('the HTTP facility reaches loopback, refuses other hosts, streams, cancels and keeps cookies across restarts', async () => {
  const { server, seen, base } = await loopbackServer();
  const home = makeHome();
  try {
    let shell = await openShell(home);
    let { session } = shell;

    assert.deepEqual(await exchange(session, `${base}/hello`), { ok: true, status: 200, text: '{"path":"/hello"}' });
    assert.deepEqual(await exchange(session, `${base}/empty`), { ok: true, status: 204, text: '' });
    for (const url of ['https://example.com/', 'http://localhost.example.com/', 'http://127.0.0.1.nip.io/', 'file:///etc/passwd']) {
      const refused = await exchange(session, url);
      assert.equal(refused.ok, false, url);
    }

    const cancelled = await session.executeAsync(`
      const [url, done] = arguments;
      const K = window.__KORVI__;
      (async () => {
        const { rid } = await K.invoke('http.fetch', { method: 'GET', url, headers: [], body: null });
        await K.invoke('http.fetch_send', { rid });
        await K.invoke('http.fetch_read_body', { rid });
        await K.invoke('http.fetch_cancel', { rid });
        return K.invoke('http.fetch_read_body', { rid });
      })().then((r) => done('read after cancel: ' + JSON.stringify(r)), (e) => done(String(e && e.message)));`, `${base}/slow`);
    assert.equal(cancelled, 'Request cancelled');

    assert.equal((await exchange(session, `${base}/set-cookie`)).status, 200);
    await shell.close();

    shell = await openShell(home);
    session = shell.session;
    await exchange(session, `${base}/after-restart`);
    await shell.close();
    assert.equal(seen.find((r) => r.url === '/after-restart').cookie, 'korvi_sid=abc123');
    assert.equal(seen.find((r) => r.url === '/hello').cookie, null);
  } finally {
    server.close();
    home.remove();
  }
});

test('the clipboard carries text both ways', async () => {
  const home = makeHome();
  const shell = await openShell(home);
  try {
    const text = 'Korvi \u00b7 clipboard \u2713';
    assert.deepEqual(await shell.session.invoke('clipboard.write_text', { text }), { ok: true, value: null });
    assert.deepEqual(await shell.session.invoke('clipboard.read_text'), { ok: true, value: text });
  } finally {
    await shell.close();
    home.remove();
  }
});

test('a notification reaches the desktop notification service with its title and body', async () => {
  const { spawn } = await import('node:child_process');
  const daemon = spawn('/usr/bin/python3', [new URL('../lib/notification-daemon.py', import.meta.url).pathname], { stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  daemon.stdout.on('data', (chunk) => (output += chunk));
  const home = makeHome();
  let shell;
  try {
    await waitFor(() => output.includes('ready'), { what: 'the notification service' });
    shell = await openShell(home);
    assert.deepEqual(await shell.session.invoke('notification.is_permission_granted'), { ok: true, value: true });
    assert.deepEqual(await shell.session.invoke('notification.notify', { title: 'Ada needs you', body: 'Approve the payment of $12' }), { ok: true, value: null });
    const line = await waitFor(() => output.split('\n').find((l) => l.startsWith('{')), { what: 'the notification' });
    assert.deepEqual(JSON.parse(line), { app_name: 'Korvi', icon: 'korvi', summary: 'Ada needs you', body: 'Approve the payment of $12' });
    assert.equal((await shell.session.invoke('notification.notify', { body: 'no title' })).ok, false);
  } finally {
    await shell?.close();
    daemon.kill();
    home.remove();
  }
});
