import { describe, expect, it } from 'vitest';
import { parseInline } from './inline.ts';
import type { InlineRun } from './types.ts';

const text = (t: string): InlineRun => ({ type: 'text', text: t });
const math = (tex: string): InlineRun => ({ type: 'math', tex });

describe('inline runs', () => {
  it.each<[string, string, InlineRun[]]>([
    ['two prices stay text', 'Pay $5 now or $10 later', [text('Pay $5 now or $10 later')]],
    ['a price range stays text', 'from $5-$10', [text('from $5-$10')]],
    ['dollar math', 'so $x^2$ grows', [text('so '), math('x^2'), text(' grows')]],
    ['a dollar before a space opens nothing', 'a $ b$ c', [text('a $ b$ c')]],
    ['an escaped dollar is literal', '\\$5 and \\$x$', [text('$5 and $x$')]],
    ['bracket math', 'then \\( a+b \\) ok', [text('then '), math('a+b'), text(' ok')]],
    ['empty bracket math is text', '\\(  \\)', [text('\\(  \\)')]],
    [
      'code keeps its inside raw',
      'run `a*b*c` now',
      [text('run '), { type: 'code', text: 'a*b*c' }, text(' now')],
    ],
    ['two backticks make no code', 'a `` b', [text('a `` b')]],
    [
      'underscores inside words stay text',
      'use snake_case_name here',
      [text('use snake_case_name here')],
    ],
    [
      'underscore italic between words',
      'an _odd_ one',
      [text('an '), { type: 'italic', children: [text('odd')] }, text(' one')],
    ],
    ['star italic', '*hi*', [{ type: 'italic', children: [text('hi')] }]],
    ['a star before a space is text', '2 * 3 * 4', [text('2 * 3 * 4')]],
    // The dialect has no struck-through runs: tildes are ordinary characters.
    ['tildes stay text', '~~gone~~ and ~x~', [text('~~gone~~ and ~x~')]],
    [
      'bold holds nested runs',
      '**see `x` and *y***',
      [
        { type: 'bold', children: [text('see '), { type: 'code', text: 'x' }, text(' and *y')] },
        text('*'),
      ],
    ],
    ['underscore bold', '__big__', [{ type: 'bold', children: [text('big')] }]],
    [
      'a link keeps its raw target',
      'see [docs](https://x.io/a) or [bad](javascript:alert(1))',
      [
        text('see '),
        { type: 'link', text: 'docs', href: 'https://x.io/a' },
        text(' or '),
        { type: 'link', text: 'bad', href: 'javascript:alert(1' },
        text(')'),
      ],
    ],
    ['a target with a space is no link', '[a](b c)', [text('[a](b c)')]],
    [
      'a bare URL drops trailing punctuation',
      'Go to https://ex.com/p?q=1. Then',
      [
        text('Go to '),
        { type: 'link', text: 'https://ex.com/p?q=1', href: 'https://ex.com/p?q=1' },
        text('. Then'),
      ],
    ],
    ['a URL glued to a word is text', 'xhttps://ex.com', [text('xhttps://ex.com')]],
    [
      'a bare URL stops at a bracket',
      '(HTTP://ex.com)',
      [text('('), { type: 'link', text: 'HTTP://ex.com', href: 'HTTP://ex.com' }, text(')')],
    ],
  ])('%s', (_name, line, runs) => {
    expect(parseInline(line)).toEqual(runs);
  });
});
