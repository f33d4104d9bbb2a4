// Frame times of the conversation view while a reply streams into a long conversation, in Debian's
// Chromium: the real view over a scripted hub on a page built by Vite, once with the windowed list
// and once with every message mounted, in the same run.
//   node bench/reply-frames.mjs [--messages=2000] [--rate=100] [--seconds=10] [--headed]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { buildBenchPage, serveFolder } from './lib/bench-page.mjs';

const repo = resolve(import.meta.dirname, '..');
const web = join(repo, 'web');
const fromWeb = createRequire(join(web, 'package.json'));
const option = (name, fallback) =>
  process.argv.find((arg) => arg.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const settings = {
  messages: option('messages', '2000'),
  rate: option('rate', '100'),
  seconds: option('seconds', '10'),
};
const headed = process.argv.includes('--headed');
// Writes a CPU profile of the windowed run to this file, to see where frame time goes.
const profile = option('profile', undefined);

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];

function summary(result) {
  // The first frame spans the wait for the first animation frame; the rest are frame to frame.
  const frames = result.frames.slice(1);
  const sorted = [...frames].sort((a, b) => a - b);
  return {
    list: result.windowed ? 'windowed' : 'every message mounted',
    frames: frames.length,
    max: sorted.at(-1),
    p95: percentile(sorted, 0.95),
    p50: percentile(sorted, 0.5),
    over50: frames.filter((f) => f > 50).length,
    longTasks: result.longTasks.length,
    longestTask: Math.max(0, ...result.longTasks),
    mounted: result.mountedItems,
    slowFrames: result.slowFrames,
    deltas: result.deltas,
  };
}

const ms = (v) => `${v.toFixed(1)} ms`;

const outDir = mkdtempSync(join(tmpdir(), 'korvi-reply-frames-'));
let server;
let browser;
try {
  // Readable names in a profile.
  await buildBenchPage('reply-frames-page', outDir, { minify: profile === undefined });
  server = await serveFolder(outDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { chromium } = fromWeb('playwright-core');
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: !headed,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-timer-throttling'],
  });
  const rows = [];
  for (const windowed of ['1', '0']) {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    page.on('pageerror', (error) => console.error(`[page] ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') console.error(`[page] ${message.text()}`);
    });
    const query = new URLSearchParams({ ...settings, windowed });
    const cdp = profile !== undefined && windowed === '1' ? await page.context().newCDPSession(page) : undefined;
    if (cdp !== undefined) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.start');
    }
    await page.goto(`${origin}/index.html?${query}`);
    await page.waitForFunction(() => window.benchResult !== undefined, null, {
      timeout: 120_000 + Number(settings.seconds) * 1000,
    });
    if (cdp !== undefined) {
      const { profile: recorded } = await cdp.send('Profiler.stop');
      writeFileSync(profile, JSON.stringify(recorded));
    }
    rows.push(summary(await page.evaluate(() => window.benchResult)));
    await page.close();
  }
  console.log(
    `${settings.messages} messages, a reply streamed at ${settings.rate} pieces a second for ${settings.seconds} s, Chromium ${browser.version()} (${headed ? 'headed' : 'headless'}), 1200 × 800`,
  );
  console.log('| List | Frames | Max frame | p95 | p50 | Frames over 50 ms | Long tasks (longest) | Rows mounted |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const r of rows) {
    console.log(
      `| ${r.list} | ${r.frames} | ${ms(r.max)} | ${ms(r.p95)} | ${ms(r.p50)} | ${r.over50} | ${r.longTasks} (${ms(r.longestTask)}) | ${r.mounted} |`,
    );
  }
  for (const r of rows) {
    if (r.slowFrames.length > 0) {
      console.log(`\nFrames over 50 ms, ${r.list} (first 5 of ${r.slowFrames.length}):`);
      for (const line of r.slowFrames.slice(0, 5)) console.log(`  ${line}`);
    }
  }
} finally {
  await browser?.close();
  server?.close();
  if (profile === undefined) {
    rmSync(outDir, { recursive: true, force: true });
  } else {
    console.log(`page kept in ${outDir}`);
  }
}
