import { afterEach, describe, expect, it, vi } from 'vitest';
import { blockAt } from './blocks.ts';
import { parseInline } from './inline.ts';
import { LineReader } from './lines.ts';

/**
 * Replies built to make a naive parser search to the end of the text once per line or opener.
 * The work is counted, not timed, so a slow machine cannot fail these and a quadratic search
 * cannot pass them.
 */

/** Reads every block of `lines` the way the parser does, counting the line reads. */
function countLineReads(lines: string[]): number {
  let reads = 0;
  const counted = new Proxy(lines, {
    get(target, key, receiver) {
      if (typeof key === 'string' && /^\d+$/.test(key)) {
        reads++;
      }
      return Reflect.get(target, key, receiver) as unknown;
    },
  });
  const reader = new LineReader(counted);
  for (let i = 0; i < reader.count;) {
    reader.reset();
    const step = blockAt(reader, i, true);
    i = Math.max(step.end, i + 1);
  }
  return reads;
}

describe('block rules on pathological replies', () => {
  const n = 4000;
  it.each([
    ['lines opening display math with no closer', Array.from({ length: n }, () => '\\[ x')],
    ['lines opening $$ with no closer', Array.from({ length: n }, () => '$$ x')],
    [
      'openers with one closer at the very end',
      [...Array.from({ length: n }, () => 'a \\['), '\\]'],
    ],
    [
      'paragraph lines between a far opener and closer',
      ['\\[', ...Array.from({ length: n }, () => 'x'), '\\]'],
    ],
  ])('%s: line reads grow linearly', (_name, lines) => {
    expect(countLineReads(lines)).toBeLessThan(lines.length * 20);
  });
});

describe('inline rules on pathological lines', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  /** Calls of the string searches the inline rules use, per character of the line. */
  function searchesPerChar(run: (s: string) => unknown, s: string): number {
    const indexOf = vi.spyOn(String.prototype, 'indexOf');
    const startsWith = vi.spyOn(String.prototype, 'startsWith');
    run(s);
    return (indexOf.mock.calls.length + startsWith.mock.calls.length) / s.length;
  }

  const n = 3000;
  it.each([
    ['bold openers whose closers follow spaces', '**a\t'.repeat(n)],
    ['bold openers inside a word', '__a \t'.repeat(n)],
  ])('%s: searches stay a few per character', (_name, line) => {
    expect(searchesPerChar(parseInline, line)).toBeLessThan(10);
  });

  it.each([
    ['**bold** and **a\t**b**', ['bold', 'text', 'bold']],
    ['\\(x\\) \\(y', ['math', 'text']],
    ['[a [b](https://e.org)', ['link']],
  ])('still reads %s as before', (line, types) => {
    expect(parseInline(line).map((run) => run.type)).toEqual(types);
  });
});
