// A deterministic corpus of mixed replies: prose with inline marks, lists, code, tables, math,
// quotes and charts, in the proportions a chat reply tends to have.

function generator(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 0x100000000;
  };
}

const WORDS = (
  'the service returns a list of items for each workspace and the client keeps them in a cache ' +
  'until the next change event arrives from the socket so that every screen stays current while ' +
  'bots work on their tasks in the background and people answer questions'
).split(' ');

function sentence(next) {
  const words = [];
  const length = 8 + Math.floor(next() * 14);
  for (let i = 0; i < length; i++) {
    let word = WORDS[Math.floor(next() * WORDS.length)];
    const roll = next();
    if (roll < 0.04) word = `**${word}**`;
    else if (roll < 0.07) word = `*${word}*`;
    else if (roll < 0.1) word = `\`${word}()\``;
    else if (roll < 0.11) word = `$x_${i}^2$`;
    else if (roll < 0.12) word = `$${i + 5}`;
    else if (roll < 0.13) word = `[${word}](https://example.com/${word})`;
    words.push(word);
  }
  const text = words.join(' ');
  return `${text[0].toUpperCase()}${text.slice(1)}.`;
}

function paragraph(next) {
  const lines = [];
  const count = 1 + Math.floor(next() * 3);
  for (let i = 0; i < count; i++) lines.push(`${sentence(next)} ${sentence(next)}`);
  return lines.join('\n');
}

const BLOCKS = [
  (next) => paragraph(next),
  (next) => paragraph(next),
  (next) => paragraph(next),
  (next) => `## ${sentence(next).slice(0, 40)}`,
  (next) =>
    Array.from({ length: 3 + Math.floor(next() * 4) }, (_, i) =>
      i % 3 === 2 ? `   - ${sentence(next)}` : `${i + 1}. ${sentence(next)}`,
    ).join('\n'),
  (next) =>
    Array.from({ length: 2 + Math.floor(next() * 4) }, () => `- [${next() < 0.5 ? 'x' : ' '}] ${sentence(next)}`).join('\n'),
  (next) =>
    [
      '```ts',
      ...Array.from({ length: 4 + Math.floor(next() * 10) }, (_, i) => `const value${i} = compute(${i}, "${WORDS[i % WORDS.length]}");`),
      '```',
    ].join('\n'),
  (next) =>
    [
      '| Name | Count | Share |',
      '|:-----|------:|:-----:|',
      ...Array.from({ length: 3 + Math.floor(next() * 5) }, (_, i) => `| ${WORDS[i]} | ${i * 17} | ${i * 3}% |`),
    ].join('\n'),
  (next) => `$$\n\\sum_{i=1}^{${Math.floor(next() * 90) + 10}} i^2 = \\frac{n(n+1)(2n+1)}{6}\n$$`,
  (next) => `> [!TIP]\n> ${sentence(next)}\n> ${sentence(next)}`,
  () => '```chart\n{"type":"bar","labels":["a","b","c"],"series":[{"name":"n","data":[1,2,3]}]}\n```',
];

/** One reply of several blocks. */
export function reply(next) {
  const blocks = [];
  const count = 4 + Math.floor(next() * 8);
  for (let i = 0; i < count; i++) blocks.push(BLOCKS[Math.floor(next() * BLOCKS.length)](next));
  return blocks.join('\n\n');
}

/** `count` replies from a fixed seed. */
export function corpus(count, seed = 7) {
  const next = generator(seed);
  return Array.from({ length: count }, () => reply(next));
}

/** One long reply of at least `length` characters, cut to exactly that length. */
export function longReply(length, seed = 11) {
  const next = generator(seed);
  let text = '';
  while (text.length < length) text += `${reply(next)}\n\n`;
  return text.slice(0, length);
}
