// Cold start to first paint, and the memory of the whole client, for the Korvi shell and
// for Debian's Chromium in app mode showing the same built interface, in one run.
//
// First paint is the page's own first-contentful-paint entry (performance.timeOrigin +
// startTime), read the same way in both; start is the moment the process is spawned.
// Memory is the summed PSS of the process and all its descendants, 6 s after start.
// Usage (inside a display, e.g. xvfb-run): node bench/startup-memory.mjs [runs]

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve, extname, normalize } from 'node:path';
import { createRequire } from 'node:module';

const repo = resolve(import.meta.dirname, '..');
const require = createRequire(join(repo, 'web/package.json'));
const { chromium } = require('playwright-core');
const runs = Number(process.argv[2] ?? 5);
const korvi = process.env.KORVI_BINARY ?? join(repo, 'build/shell/korvi');
const dist = join(repo, 'web/dist');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.png': 'image/png', '.ico': 'image/x-icon' };
function serveDist() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(dist, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dist) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  const all = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.shift();
    all.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return all;
}

function pssMiB(root) {
  let kib = 0;
  for (const pid of descendants(root)) {
    try {
      const match = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
      if (match) kib += Number(match[1]);
    } catch {
      // Gone, or not ours to read.
    }
  }
  return kib / 1024;
}

async function killTree(child) {
  for (const pid of descendants(child.pid).reverse()) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
  }
  await sleep(500);
}

async function measureKorvi() {
  const home = mkdtempSync(join(tmpdir(), 'korvi-bench-'));
  const env = { ...process.env, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'), XDG_CACHE_HOME: join(home, 'cache'), KORVI_REPORT_FIRST_PAINT: '1' };
  const started = Date.now();
  const child = spawn(korvi, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const paint = await new Promise((done) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/first-paint ([\d.]+)/);
      if (match) done(Number(match[1]));
    });
    setTimeout(() => done(NaN), 20000);
  });
  await sleep(Math.max(0, 6000 - (Date.now() - started)));
  const memory = pssMiB(child.pid);
  await killTree(child);
  rmSync(home, { recursive: true, force: true });
  return { firstPaintMs: paint - started, pssMiB: memory };
}

async function measureChromium(url) {
  const home = mkdtempSync(join(tmpdir(), 'chromium-bench-'));
  const port = 9300 + Math.floor(Math.random() * 500);
  const started = Date.now();
  const child = spawn('/usr/bin/chromium', [
    `--app=${url}`, `--user-data-dir=${home}`, `--remote-debugging-port=${port}`,
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-gpu', '--no-sandbox', '--password-store=basic',
  ], { stdio: 'ignore' });
  let browser;
  for (let i = 0; i < 100 && !browser; i++) {
    browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`).catch(() => null);
    if (!browser) await sleep(100);
  }
  let paint = NaN;
  if (browser) {
    const page = await (async () => {
      for (let i = 0; i < 100; i++) {
        const found = browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith(url.slice(0, 20)));
        if (found) return found;
        await sleep(100);
      }
      return null;
    })();
    if (page) {
      paint = await page.evaluate(() => new Promise((done) => {
        const finish = (entry) => done(performance.timeOrigin + entry.startTime);
        const found = performance.getEntriesByName('first-contentful-paint')[0];
        if (found) return finish(found);
        new PerformanceObserver((list) => {
          const entry = list.getEntriesByName('first-contentful-paint')[0];
          if (entry) finish(entry);
        }).observe({ type: 'paint', buffered: true });
      }));
    }
  }
  await sleep(Math.max(0, 6000 - (Date.now() - started)));
  const memory = pssMiB(child.pid);
  await browser?.close().catch(() => {});
  await killTree(child);
  rmSync(home, { recursive: true, force: true });
  return { firstPaintMs: paint - started, pssMiB: memory };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await serveDist();
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const ours = [];
const theirs = [];
for (let i = 0; i < runs; i++) {
  ours.push(await measureKorvi());
  theirs.push(await measureChromium(url));
}
server.close();

const row = (name, results) => ({
  name,
  paint: median(results.map((r) => r.firstPaintMs)),
  pss: median(results.map((r) => r.pssMiB)),
});
const k = row('Korvi shell (WebKitGTK)', ours);
const c = row('chromium --app', theirs);
console.log(`| What | ${k.name} | ${c.name} | ratio |`);
console.log('|---|---|---|---|');
console.log(`| process start -> first contentful paint (median of ${runs}) | ${k.paint.toFixed(0)} ms | ${c.paint.toFixed(0)} ms | ${(k.paint / c.paint).toFixed(2)} |`);
console.log(`| PSS of the process tree after 6 s (median of ${runs}) | ${k.pss.toFixed(0)} MiB | ${c.pss.toFixed(0)} MiB | ${(k.pss / c.pss).toFixed(2)} |`);
console.log(`raw korvi: ${JSON.stringify(ours)}`);
console.log(`raw chromium: ${JSON.stringify(theirs)}`);
