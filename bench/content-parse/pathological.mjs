// Parse time of replies built to make a naive parser search to the end of the text once per line
// or opener, at two sizes: a time that grows about four times for four times the text is linear.
// markdown-it parses the same inputs in the same run as the peer.
import MarkdownIt from 'markdown-it';
import { loadContent } from './bundle.mjs';

// KORVI_CONTENT_SRC points at another checkout's `web/src`, to time an older parser beside this one.
const { parseBlocks } = await loadContent(process.env.KORVI_CONTENT_SRC);
const md = new MarkdownIt();

function time(work, rounds = Number(process.env.ROUNDS ?? 5)) {
  work();
  const runs = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    work();
    runs.push(performance.now() - start);
  }
  return runs.sort((a, b) => a - b)[Math.floor(rounds / 2)];
}

const inputs = {
  'lines opening \\[ with no closer': (n) => '\\[ x\n'.repeat(n),
  'lines opening $$ with no closer': (n) => '$$ x\n'.repeat(n),
  'bold openers before tabs (**a\\t)': (n) => '**a\t'.repeat(n),
  'inline math openers with no closer (\\(a )': (n) => '\\(a '.repeat(n),
  'link labels with no closing bracket ([a )': (n) => '[a '.repeat(n),
  'mixed prose, 1 line in 3 opening \\[': (n) =>
    Array.from({ length: n }, (_, i) => (i % 3 === 0 ? '\\[ x' : 'some **text** here')).join('\n'),
};
const small = 8_000;
const large = 32_000;
console.log('| Input | Size (large) | Ours, n | Ours, 4n | growth | markdown-it, 4n |');
console.log('|---|---|---|---|---|---|');
for (const [name, make] of Object.entries(inputs)) {
  const a = make(small);
  const b = make(large);
  const ours = [time(() => parseBlocks(a)), time(() => parseBlocks(b))];
  const peer = time(() => md.parse(b, {}));
  const kb = (b.length / 1024).toFixed(0);
  console.log(
    `| ${name} | ${kb} KiB | ${ours[0].toFixed(1)} ms | ${ours[1].toFixed(1)} ms | ` +
      `${(ours[1] / ours[0]).toFixed(1)}× | ${peer.toFixed(1)} ms |`,
  );
}
