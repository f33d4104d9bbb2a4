#!/usr/bin/env node
// Reports the JavaScript and CSS a first load of the built interface fetches: what index.html
// names (entry scripts, module preloads, style sheets) and every chunk those scripts import
// statically. Lazy chunks are left out. Builds nothing: run `npm run build` in web/ first.
//
//   node bench/web-first-load.mjs [dist folder] [--markdown] [--timing[=RUNS]]
import { readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const markdown = args.includes('--markdown');
const here = dirname(fileURLToPath(import.meta.url));
const dist = resolve(args.find((arg) => !arg.startsWith('--')) ?? join(here, '..', 'web', 'dist'));

let html;
try {
  html = readFileSync(join(dist, 'index.html'), 'utf8');
} catch {
  console.error(`No index.html in ${dist}; build the interface first (cd web && npm run build).`);
  process.exit(1);
}

const attribute = (tag, name) => new RegExp(`\\b${name}\\s*=\\s*["']([^"']+)["']`).exec(tag)?.[1];
const local = (href) => !/^[a-z]+:/i.test(href) && !href.startsWith('//');

const scripts = [];
const styles = [];
for (const [tag] of html.matchAll(/<(?:script|link)\b[^>]*>/gi)) {
  if (tag.startsWith('<script')) {
    const src = attribute(tag, 'src');
    if (src !== undefined && local(src)) {
      scripts.push(src);
    }
    continue;
  }
  const rel = attribute(tag, 'rel') ?? '';
  const href = attribute(tag, 'href');
  if (href === undefined || !local(href)) {
    continue;
  }
  if (rel === 'stylesheet') {
    styles.push(href);
  } else if (rel === 'modulepreload') {
    scripts.push(href);
  }
}

// Static imports of the minified chunks: `import{a}from"./x.js"` and `import"./x.js"`, not `import(`.
const STATIC_IMPORT = /\bimport\s*(?:[^'"()]*?\bfrom\s*)?["'](\.{1,2}\/[^"']+\.js)["']/g;

const files = new Map();
function visit(path, kind) {
  const absolute = resolve(dist, path);
  if (files.has(absolute)) {
    return;
  }
  const bytes = readFileSync(absolute);
  files.set(absolute, { kind, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
  if (kind === 'js') {
    for (const [, target] of bytes.toString('utf8').matchAll(STATIC_IMPORT)) {
      visit(join(dirname(relative(dist, absolute)), target), 'js');
    }
  }
}
scripts.forEach((path) => visit(path, 'js'));
styles.forEach((path) => visit(path, 'css'));

const total = (kind) =>
  [...files.values()]
    .filter((file) => file.kind === kind)
    .reduce((sum, file) => ({ bytes: sum.bytes + file.bytes, gzip: sum.gzip + file.gzip, count: sum.count + 1 }), {
      bytes: 0,
      gzip: 0,
      count: 0,
    });
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const js = total('js');
const css = total('css');

if (markdown) {
  console.log('| What | Files | Bytes | gzip -9 |');
  console.log('|---|---|---|---|');
  console.log(`| JavaScript | ${js.count} | ${js.bytes} (${kib(js.bytes)}) | ${js.gzip} (${kib(js.gzip)}) |`);
  console.log(`| CSS | ${css.count} | ${css.bytes} (${kib(css.bytes)}) | ${css.gzip} (${kib(css.gzip)}) |`);
  console.log(
    `| Both | ${js.count + css.count} | ${js.bytes + css.bytes} (${kib(js.bytes + css.bytes)}) | ${js.gzip + css.gzip} (${kib(js.gzip + css.gzip)}) |`,
  );
} else {
  for (const [path, file] of files) {
    console.log(`${file.kind.padEnd(3)} ${String(file.bytes).padStart(9)} ${String(file.gzip).padStart(9)}  ${relative(dist, path)}`);
  }
  console.log(`JavaScript: ${js.count} files, ${js.bytes} bytes, ${js.gzip} gzip`);
  console.log(`CSS: ${css.count} files, ${css.bytes} bytes, ${css.gzip} gzip`);
}

// With --timing or --timing=RUNS: serves the build from loopback and measures, in headless Chromium with a
// fresh profile each run, the time from navigation start to the welcome screen's "Sign in"
// button being in the page (React has rendered it and attached its handlers) and to the first
// frame painted after that.
const timing = args.find((arg) => arg === '--timing' || arg.startsWith('--timing='));
if (timing !== undefined) {
  const { createServer } = await import('node:http');
  const { createRequire } = await import('node:module');
  const { extname } = await import('node:path');
  const { chromium } = createRequire(join(here, '..', 'web', 'package.json'))('playwright-core');
  const runsArg = Number(timing.split('=')[1]);
  const runs = Number.isInteger(runsArg) && runsArg > 0 ? runsArg : 7;
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml' };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = resolve(dist, `.${path === '/' ? '/index.html' : path}`);
    if (!file.startsWith(dist)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'],
  });
  const samples = [];
  for (let run = 0; run < runs; run += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => {
      const seen = () => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Sign in');
      new MutationObserver((_, observer) => {
        if (seen()) {
          observer.disconnect();
          window.__welcome = performance.now();
          requestAnimationFrame(() => requestAnimationFrame(() => (window.__painted = performance.now())));
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await page.goto(url);
    await page.waitForFunction(() => window.__painted !== undefined);
    samples.push(await page.evaluate(() => ({ interactive: window.__welcome, painted: window.__painted })));
    await context.close();
  }
  await browser.close();
  server.close();
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const ms = (value) => `${value.toFixed(0)} ms`;
  const interactive = samples.map((s) => s.interactive);
  const painted = samples.map((s) => s.painted);
  console.log(`Navigation to interactive welcome screen, ${runs} runs: median ${ms(median([...interactive]))}, min ${ms(Math.min(...interactive))}, max ${ms(Math.max(...interactive))}`);
  console.log(`Navigation to the frame painted after it: median ${ms(median([...painted]))}, min ${ms(Math.min(...painted))}, max ${ms(Math.max(...painted))}`);
}
