import { describe, expect, it } from 'vitest';
import { ContentParser, parseBlocks } from './parser.ts';

/** Replies that exercise every rule whose answer depends on lines still to come. */
const replies = [
  '# Plan\r\n\r\nIntro line one\r\nline two with $x^2$ and $5.\r\n\r\n- [x] done\r\n  - nested\r\n\r\n  - after gap\r\n1. other kind\r\n\r\n| a | b |\r\n|:--|--:|\r\n| 1 | 2 |\r\n\r\n> [!NOTE]\r\n> quoted\r\n\r\n---\r\n```ts\r\nconst a = 1;\r\n```\r\nend',
  'Cost: $$ maybe\nstill text\n\nmore text\n$$\nafter\n\\[\nx\n\\]\n$$ y $$\n***\n***\ntail\n---',
  '```chart\n{"type":"pie","labels":["a","b"],"series":[{"data":[1,2]}]}\n```\n\n**Warning:** hot\nbody\n\n```mermaid\ngraph TD\n A-->B',
  'text | with pipe\n--|--\n\n- a\n\n\n- b\n    continued\n* c\n\n#  Heading #\n--\n~~~\ntilde\n~~~~\n~~~\n',
  'A lone \\[ opener\n\nthen paragraphs\n\nand a list\n- x\n\nfinally \\]\n\nafter',
];

/** A small seeded generator so a failing seed can be replayed. */
function random(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 0x100000000;
  };
}

function chunks(text: string, seed: number): string[] {
  const next = random(seed);
  const out: string[] = [];
  for (let i = 0; i < text.length;) {
    const size = 1 + Math.floor(next() * 24);
    out.push(text.slice(i, i + size));
    i += size;
  }
  return out;
}

describe('the streaming parser', () => {
  it('gives the same blocks as a whole parse after every chunk, for 200 seeds', () => {
    for (let seed = 1; seed <= 200; seed++) {
      const text = replies[seed % replies.length] ?? '';
      const parser = new ContentParser();
      let sofar = '';
      for (const piece of chunks(text, seed)) {
        sofar += piece;
        parser.append(piece);
        const whole = parseBlocks(sofar);
        expect(parser.blocks(), `seed ${seed} after ${JSON.stringify(sofar)}`).toEqual(whole);
      }
    }
  });

  it('keeps finished blocks as the same objects while the last one grows', () => {
    const parser = new ContentParser().append('# Title\n\nFirst paragraph.\n\nSecond');
    const [title, first] = parser.blocks();
    parser.append(' paragraph grows\nand grows');
    expect(parser.blocks()[0]).toBe(title);
    expect(parser.blocks()[1]).toBe(first);
  });

  it('reopens earlier blocks when a display-math closer arrives later', () => {
    const parser = new ContentParser().append('$$\na\n\nb\n\nc');
    expect(parser.blocks().map((b) => b.type)).toEqual(['paragraph', 'paragraph', 'paragraph']);
    parser.append('\n$$\n');
    expect(parser.blocks()).toEqual([{ type: 'math', tex: 'a\n\nb\n\nc' }]);
  });

  it('starts over when the text is replaced rather than extended', () => {
    const parser = new ContentParser().update('# One\n\ntext');
    expect(parser.update('# One\n\ntext more').blocks()).toEqual(parseBlocks('# One\n\ntext more'));
    expect(parser.update('Other').blocks()).toEqual(parseBlocks('Other'));
  });
});
