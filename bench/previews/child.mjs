// Times one reader on one input in a process of its own, so that its peak memory is its own:
//   node child.mjs <ours-csv|papaparse|ours-xlsx|sheetjs> <bundle> <input file> <runs>
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [what, bundle, input, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const web = createRequire(fileURLToPath(new URL('../../web/package.json', import.meta.url)));

const readers = {
  'ours-csv': async () => {
    const { readCsv } = await import(pathToFileURL(bundle).href);
    const text = readFileSync(input, 'utf8');
    return () => readCsv(text, ',').rows.length;
  },
  papaparse: async () => {
    const Papa = web('papaparse');
    const text = readFileSync(input, 'utf8');
    return () => Papa.parse(text, { delimiter: ',', preview: 5000 }).data.length;
  },
  'ours-xlsx': async () => {
    const { readXlsx } = await import(pathToFileURL(bundle).href);
    const bytes = new Uint8Array(readFileSync(input));
    return () => readXlsx(bytes)[0].rows.length;
  },
  sheetjs: async () => {
    const XLSX = web('xlsx');
    const bytes = new Uint8Array(readFileSync(input));
    return () => {
      const book = XLSX.read(bytes, { type: 'array', sheetRows: 2000 });
      const sheet = book.Sheets[book.SheetNames[0]];
      return XLSX.utils.sheet_to_json(sheet, { header: 1, raw: false }).length;
    };
  },
};

const run = await readers[what]();
globalThis.gc?.();
const before = process.memoryUsage().rss;
const times = [];
let rows = 0;
for (let i = 0; i < runs + 2; i++) {
  const start = process.hrtime.bigint();
  rows = run();
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (i >= 2) times.push(ms); // the first two runs warm the code up
}
times.sort((a, b) => a - b);
const peak = process.resourceUsage().maxRSS * 1024;
process.stdout.write(
  JSON.stringify({ rows, median: times[Math.floor(times.length / 2)], min: times[0], peakRss: peak, baseRss: before }),
);
