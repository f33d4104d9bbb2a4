import { describe, expect, it } from 'vitest';
import { parseBlocks } from './parser.ts';
import { plainText } from './plain-text.ts';

describe('plain text of blocks', () => {
  it('writes every block kind the way it is copied', () => {
    const source = [
      '## **Big** *title*',
      'See [the docs](https://ex.com) and $x^2$.',
      '3. three',
      '   - [x] done',
      '   - [ ] open',
      '4. four',
      '',
      '| a | b |',
      '|---|---|',
      '| `1` | 2 |',
      '',
      '```js',
      'let a;',
      '```',
      '$$ e $$',
      '***',
      '> [!NOTE] quoted',
    ].join('\n');
    expect(plainText(parseBlocks(source))).toBe(
      [
        'Big title',
        'See the docs and x^2.',
        '3. three\n  - [x] done\n  - [ ] open\n4. four',
        'a\tb\n1\t2',
        'let a;',
        'e',
        '---',
        'quoted',
      ].join('\n\n'),
    );
  });
});
