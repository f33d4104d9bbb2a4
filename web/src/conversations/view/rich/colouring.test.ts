import { describe, expect, it } from 'vitest';
import { reuseColouring, type CodeToken, type Colouring } from './colouring.ts';

// A colouring of "let a = 1;\nlet b" with "let" coloured on both lines.
const earlier: Colouring = {
  text: 'let a = 1;\nlet b',
  lines: [
    [
      { text: 'let', offset: 0, light: '#1', dark: '#2' },
      { text: ' a = 1;', offset: 3 },
    ],
    [
      { text: 'let', offset: 11, light: '#1', dark: '#2' },
      { text: ' b', offset: 14 },
    ],
  ],
};

const shape = (lines: CodeToken[][]) =>
  lines.map((line) =>
    line.map((token) => (token.light === undefined ? token.text : `[${token.text}]`)),
  );

describe('reuseColouring', () => {
  it.each<[string, string, string[][]]>([
    [
      'grown text keeps its coloured lines',
      'let a = 1;\nlet b = 2;\nx',
      [['[let]', ' a = 1;'], ['[let]', ' b', ' = 2;'], ['x']],
    ],
    [
      'an edit cuts the colouring at the first change',
      'let a = 9;\nlet b',
      [['[let]', ' a = ', '9;'], ['let b']],
    ],
    ['a change inside a coloured token cuts the token', 'lex', [['[le]', 'x']]],
    ['a shorter text keeps what is left', 'let a', [['[let]', ' a']]],
    ['unrelated text is plain', 'fn main', [['fn main']]],
    ['empty lines stay empty', 'let a = 1;\n\n', [['[let]', ' a = 1;'], [], []]],
  ])('%s', (_, text, expected) => {
    const lines = reuseColouring(earlier, text);
    expect(shape(lines)).toEqual(expected);
    expect(lines.map((line) => line.map((token) => token.text).join('')).join('\n')).toBe(text);
  });

  it('draws plain lines when nothing was coloured yet', () => {
    expect(shape(reuseColouring(undefined, 'a\nb'))).toEqual([['a'], ['b']]);
  });
});
