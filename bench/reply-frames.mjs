// Frame times of the conversation view while a reply streams into a long conversation, in Debian's
// Chromium: the real view over a scripted hub on a page built by Vite, once with the windowed list
// and once with every message mounted, in the same run.
//   node bench/reply-frames.mjs [--messages=2000] [--rate=100] [--seconds=10] [--headed]
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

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

// The page lives outside the interface's folder, so its own bare imports are pointed there.
async function buildPage(outDir) {
  const { build } = await import(pathToFileURL(fromWeb.resolve('vite')).href);
  const react = (await import(pathToFileURL(fromWeb.resolve('@vitejs/plugin-react')).href)).default;
  await build({
    configFile: false,
    root: join(repo, 'bench/reply-frames-page'),
    base: './',
    logLevel: 'warn',
    plugins: [react()],
    // The settings the interface's own build puts in; empty ones pick the local defaults.
    define: {
      'import.meta.env.KORVI_ENV': '""',
      'import.meta.env.API_URL': '""',
      'import.meta.env.KORVI_WS_URL': '""',
    },
    resolve: {
      alias: [
        { find: /^react-dom(\/.*)?$/, replacement: join(web, 'node_modules/react-dom$1') },
        { find: /^react(\/.*)?$/, replacement: join(web, 'node_modules/react$1') },
      ],
    },
    // Readable names in a profile.
    build: { outDir, emptyOutDir: true, chunkSizeWarningLimit: 10_000, minify: profile === undefined },
  });
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml' };

function serve(dir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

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
  await buildPage(outDir);
  server = await serve(outDir);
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
