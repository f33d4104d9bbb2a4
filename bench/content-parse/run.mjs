// Parse speed of the reply parser against markdown-it and marked, and the cost of streaming one
// long reply. Run with `npm install && node run.mjs` in this folder.
import MarkdownIt from 'markdown-it';
import { marked } from 'marked';
import { loadContent } from './bundle.mjs';
import { corpus, longReply } from './corpus.mjs';

const { ContentParser, parseBlocks } = await loadContent();
const md = new MarkdownIt();
const now = () => performance.now();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Median milliseconds of `rounds` runs of `work`, after warm-up runs. */
function time(work, rounds = 7, warmup = 3) {
  for (let i = 0; i < warmup; i++) work();
  const runs = [];
  for (let i = 0; i < rounds; i++) {
    const start = now();
    work();
    runs.push(now() - start);
  }
  return median(runs);
}

// (1) Throughput on the same corpus.
const replies = corpus(400);
const bytes = replies.reduce((sum, text) => sum + text.length, 0);
const parsers = {
  'our parser (blocks + inline runs)': (text) => parseBlocks(text),
  'markdown-it 14 (parse: block + inline tokens)': (text) => md.parse(text, {}),
  'marked 15 (lexer: block + inline tokens)': (text) => marked.lexer(text),
};
const throughput = {};
for (const [name, parse] of Object.entries(parsers)) {
  const ms = time(() => {
    for (const text of replies) parse(text);
  });
  throughput[name] = { ms, mbPerSecond: bytes / 1e6 / (ms / 1000) };
}
const names = Object.keys(parsers);
const ours = throughput[names[0]];
console.log(`Throughput: ${replies.length} replies, ${(bytes / 1e6).toFixed(2)} MB, median of 7 runs`);
console.log('| Parser | ms per pass | MB/s | ours ÷ this (speed) |');
console.log('|---|---|---|---|');
for (const name of names) {
  const row = throughput[name];
  console.log(`| ${name} | ${row.ms.toFixed(1)} | ${row.mbPerSecond.toFixed(1)} | ${(ours.mbPerSecond / row.mbPerSecond).toFixed(2)} |`);
}

// (2) Streaming a 50,000-character reply in 20-character deltas.
const text = longReply(50_000);
const deltas = [];
for (let i = 0; i < text.length; i += 20) deltas.push(text.slice(i, i + 20));
const incremental = time(() => {
  const parser = new ContentParser();
  for (const delta of deltas) {
    parser.append(delta);
    parser.blocks();
  }
}, 5, 1);
const reparse = time(() => {
  let sofar = '';
  for (const delta of deltas) {
    sofar += delta;
    md.parse(sofar, {});
  }
}, 3, 1);
// Sanity: the streamed result is the whole parse.
const streamed = new ContentParser();
for (const delta of deltas) streamed.append(delta);
if (JSON.stringify(streamed.blocks()) !== JSON.stringify(parseBlocks(text))) {
  throw new Error('streamed blocks differ from the whole parse');
}
console.log('');
console.log(`Streaming: ${text.length} characters in ${deltas.length} deltas of 20 characters`);
console.log('| Way | total ms | per delta µs |');
console.log('|---|---|---|');
console.log(`| our incremental parser | ${incremental.toFixed(1)} | ${((incremental * 1000) / deltas.length).toFixed(1)} |`);
console.log(`| markdown-it re-parsing the whole text each delta | ${reparse.toFixed(1)} | ${((reparse * 1000) / deltas.length).toFixed(1)} |`);
console.log(`Re-parsing costs ${(reparse / incremental).toFixed(1)} times our incremental total.`);
