// Opening and editing a 1 MB page in Debian's Chromium: the real line editor on a page built by
// Vite, against a plain <textarea> holding the same text, in the same run.
//   node bench/page-editor.mjs [--lines=20000] [--keys=60] [--runs=3]
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildBenchPage, serveFolder } from './lib/bench-page.mjs';

const repo = resolve(import.meta.dirname, '..');
const web = join(repo, 'web');
const fromWeb = createRequire(join(web, 'package.json'));
const option = (name, fallback) =>
  process.argv.find((arg) => arg.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const lines = option('lines', '20000');
const keys = Number(option('keys', '60'));
const runs = Number(option('runs', '3'));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const p95 = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * 0.95))];
};
const ms = (v) => `${v.toFixed(1)} ms`;

// One opening and typing session of `mode`; the caret starts in the middle of the page.
async function measure(browser, origin, mode) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('pageerror', (error) => console.error(`[page] ${error.message}`));
  await page.goto(`${origin}/index.html?mode=${mode}&lines=${lines}`);
  await page.waitForFunction(() => window.benchFirstDraw !== undefined, null, { timeout: 300_000 });
  const { firstDraw, bytes } = await page.evaluate(() => ({
    firstDraw: window.benchFirstDraw,
    bytes: window.benchBytes,
  }));
  const middle = Math.floor(Number(lines) / 2) + 1;
  if (mode === 'lines') {
    const line = page.locator(`[data-unit="${middle}"] .korvi-page-read`);
    await line.scrollIntoViewIfNeeded();
    await line.click();
    await page.getByRole('textbox').waitFor();
    await page.keyboard.press('End');
  } else {
    await page.evaluate((at) => {
      const box = document.querySelector('textarea');
      const offset = box.value.split('\n').slice(0, at).join('\n').length;
      box.focus();
      box.setSelectionRange(offset, offset);
    }, middle);
  }
  await page.evaluate(() => {
    window.benchKeys = [];
  });
  for (let i = 0; i < keys; i += 1) {
    await page.keyboard.press(String.fromCharCode(97 + (i % 26)));
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(200);
  const perKey = await page.evaluate(() => window.benchKeys);
  await page.close();
  return { firstDraw, bytes, perKey };
}

const outDir = mkdtempSync(join(tmpdir(), 'korvi-page-editor-'));
let server;
let browser;
try {
  await buildBenchPage('page-editor-page', outDir);
  server = await serveFolder(outDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { chromium } = fromWeb('playwright-core');
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-timer-throttling'],
  });
  const rows = [];
  let bytes = 0;
  for (const mode of ['lines', 'textarea']) {
    const draws = [];
    const perKey = [];
    for (let run = 0; run < runs; run += 1) {
      const result = await measure(browser, origin, mode);
      draws.push(result.firstDraw);
      perKey.push(...result.perKey);
      bytes = result.bytes;
    }
    rows.push({ mode, draws, perKey });
  }
  console.log(
    `${lines} lines (${bytes.toLocaleString('en-US')} bytes), ${runs} runs of ${keys} keystrokes in the middle of the page, Chromium ${browser.version()} (headless), 1200 × 800`,
  );
  console.log('| Editor | First draw: median | min | max | Keystroke: median | p95 | max |');
  console.log('|---|---|---|---|---|---|---|');
  for (const r of rows) {
    console.log(
      `| ${r.mode === 'lines' ? 'line editor' : 'plain <textarea>'} | ${ms(median(r.draws))} | ${ms(Math.min(...r.draws))} | ${ms(Math.max(...r.draws))} | ${ms(median(r.perKey))} | ${ms(p95(r.perKey))} | ${ms(Math.max(...r.perKey))} |`,
    );
  }
} finally {
  await browser?.close();
  server?.close();
  rmSync(outDir, { recursive: true, force: true });
}
