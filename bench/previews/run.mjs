// Our CSV and Excel readers against papaparse and SheetJS on the same files at the readers' caps,
// each in a process of its own (time and peak memory), and the first page of a 50-page PDF drawn
// by PDF.js in Chromium. Prints a Markdown table; `--runs N` sets the timed runs (default 15).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { csvAtCap, pdfPages, xlsxAtCap } from './files.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const webDir = join(here, '../../web');
const web = createRequire(join(webDir, 'package.json'));
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 15;
const work = mkdtempSync(join(tmpdir(), 'korvi-previews-bench-'));

// The readers are bundled from the interface's own sources, so the figures are for that code.
async function bundleReaders() {
  const entry = join(work, 'entry.ts');
  const readers = join(webDir, 'src/previews/readers');
  writeFileSync(
    entry,
    `export { readCsv } from '${readers}/csv.ts';\nexport { readXlsx } from '${readers}/xlsx.ts';\n`,
  );
  const { build } = web('rolldown');
  const file = join(work, 'readers.mjs');
  await build({
    input: entry,
    platform: 'node',
    cwd: webDir,
    output: { file, format: 'esm' },
    logLevel: 'warn',
  });
  return file;
}

function measure(what, bundle, input) {
  const out = execFileSync(
    process.execPath,
    ['--expose-gc', join(here, 'child.mjs'), what, bundle, input, String(runs)],
    { encoding: 'utf8', maxBuffer: 1 << 20 },
  );
  return JSON.parse(out);
}

const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1);

async function pdfFirstPage(pdfBytes) {
  const pdfjs = join(webDir, 'node_modules/pdfjs-dist/build');
  const files = {
    '/pdf.mjs': ['text/javascript', readFileSync(join(pdfjs, 'pdf.min.mjs'))],
    '/pdf.worker.mjs': ['text/javascript', readFileSync(join(pdfjs, 'pdf.worker.min.mjs'))],
    '/doc.pdf': ['application/pdf', pdfBytes],
    '/': ['text/html', '<!doctype html><meta charset="utf-8"><canvas id="c"></canvas>'],
  };
  const server = createServer((req, res) => {
    const file = files[req.url];
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': file[0] }).end(file[1]);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const { chromium } = web('playwright-core');
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  const samples = [];
  try {
    for (let i = 0; i < 7; i++) {
      const page = await browser.newPage();
      await page.goto(`${origin}/`);
      const ms = await page.evaluate(async () => {
        const start = performance.now();
        const pdfjs = await import('/pdf.mjs');
        pdfjs.GlobalWorkerOptions.workerSrc = '/pdf.worker.mjs';
        const data = new Uint8Array(await (await fetch('/doc.pdf')).arrayBuffer());
        const doc = await pdfjs.getDocument({ data, isEvalSupported: false }).promise;
        const first = await doc.getPage(1);
        const viewport = first.getViewport({ scale: 1.5 });
        const canvas = document.getElementById('c');
        canvas.width = viewport.width;
        canvas.height = viewport.height;
        await first.render({ canvas, viewport }).promise;
        return { ms: performance.now() - start, pages: doc.numPages };
      });
      samples.push(ms);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  // The first page load also compiles PDF.js; the later ones show a warm cache.
  const warm = samples.slice(1).map((s) => s.ms).sort((a, b) => a - b);
  return { pages: samples[0].pages, cold: samples[0].ms, warm: warm[Math.floor(warm.length / 2)] };
}

try {
  const bundle = await bundleReaders();
  const csvFile = join(work, 'cap.csv');
  const xlsxFile = join(work, 'cap.xlsx');
  const csv = csvAtCap();
  writeFileSync(csvFile, csv);
  const xlsx = xlsxAtCap();
  writeFileSync(xlsxFile, xlsx);

  const rows = [
    ['CSV, 5,000 rows × 12 columns', `${mib(Buffer.byteLength(csv))} MiB`, 'ours', measure('ours-csv', bundle, csvFile)],
    ['', '', 'papaparse', measure('papaparse', bundle, csvFile)],
    ['xlsx, 2,000 rows × 100 columns', `${mib(xlsx.length)} MiB`, 'ours', measure('ours-xlsx', bundle, xlsxFile)],
    ['', '', 'SheetJS (xlsx 0.18.5)', measure('sheetjs', bundle, xlsxFile)],
  ];
  console.log(`Node ${process.version}, ${runs} timed runs after 2 warm-up runs, each reader in its own process.\n`);
  console.log('| File | Size | Reader | Rows read | Median | Fastest | Peak RSS | RSS before |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const [file, size, reader, m] of rows) {
    console.log(
      `| ${file} | ${size} | ${reader} | ${m.rows} | ${m.median.toFixed(1)} ms | ${m.min.toFixed(1)} ms | ${mib(m.peakRss)} MiB | ${mib(m.baseRss)} MiB |`,
    );
  }
  const pdf = await pdfFirstPage(pdfPages(50));
  console.log(
    `\nPDF.js in Chromium, ${pdf.pages}-page PDF, from import to the first page drawn at 150%: ` +
      `${pdf.cold.toFixed(0)} ms in a fresh page, median ${pdf.warm.toFixed(0)} ms in the next six.`,
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
