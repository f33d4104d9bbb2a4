import { describe, expect, it } from 'vitest';
import {
  PASSAGE_QUOTE_LIMIT,
  REPLY_QUOTE_LIMIT,
  quoteText,
  splitMessageMath,
  splitQuote,
  type MessageRun,
} from './message-text.ts';

const text = (t: string): MessageRun => ({ type: 'text', text: t });

describe("math in the person's messages", () => {
  it.each<[string, string, MessageRun[]]>([
    ['prices stay text', 'It costs $5 or $10.', [text('It costs $5 or $10.')]],
    ['a dollar after a letter or digit opens nothing', 'US$x$ and 3$y$', [text('US$x$ and 3$y$')]],
    [
      'display math spans lines and markdown stays text',
      '**see** $$\na^2\n$$ then \\[ b \\]',
      [
        text('**see** '),
        { type: 'math', tex: 'a^2', display: true },
        text(' then '),
        { type: 'math', tex: 'b', display: true },
      ],
    ],
    [
      'inline math in both forms',
      '$x$ and \\(y\\)',
      [
        { type: 'math', tex: 'x', display: false },
        text(' and '),
        { type: 'math', tex: 'y', display: false },
      ],
    ],
    ['empty display math is text', '$$  $$ x', [text('$$  $$ x')]],
  ])('%s', (_name, source, runs) => {
    expect(splitMessageMath(source)).toEqual(runs);
  });
});

describe('quoting', () => {
  it('quotes a trimmed passage with blank lines squeezed, and splits it back', () => {
    const message = quoteText('  first\r\n\r\n\nsecond  ', 'my answer\n\nmore', REPLY_QUOTE_LIMIT);
    expect(message).toBe('> first\n> second\n\nmy answer\n\nmore');
    expect(splitQuote(message)).toEqual({ quote: 'first\nsecond', body: 'my answer\n\nmore' });
  });

  it('cuts a long passage at the limit and marks the cut', () => {
    const message = quoteText(`${'a'.repeat(279)} tail`, 'ok', REPLY_QUOTE_LIMIT);
    expect(message).toBe(`> ${'a'.repeat(279)}…\n\nok`);
    expect(quoteText('b'.repeat(1600), 'ok', PASSAGE_QUOTE_LIMIT)).toHaveLength(
      2 + 1500 + 1 + 2 + 2,
    );
  });

  it.each([
    ['an empty passage leaves the message', quoteText(' \n ', 'just this', 280), 'just this'],
    ['a quote without a blank line after it is body', '> a\nb', '> a\nb'],
    ['a quote with no body is body', '> a\n\n  ', '> a\n\n  '],
    ['text before the quote is body', 'hi\n> a\n\nb', 'hi\n> a\n\nb'],
  ])('%s', (_name, message, body) => {
    expect(splitQuote(message)).toEqual({ quote: '', body });
  });
});
