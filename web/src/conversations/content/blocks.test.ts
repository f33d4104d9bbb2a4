import { describe, expect, it } from 'vitest';
import { parseBlocks } from './parser.ts';
import type { Block, InlineRun } from './types.ts';

const text = (t: string): InlineRun => ({ type: 'text', text: t });
const para = (...lines: string[]): Block => ({
  type: 'paragraph',
  lines: lines.map((l) => [text(l)]),
});
/** The block types in order; a list shows each item as "*", or "[…]" holding its nested blocks. */
function shape(blocks: Block[]): string[] {
  return blocks.map((b) =>
    b.type === 'list'
      ? `list(${b.items.map((item) => (item.children.length ? `[${shape(item.children).join(',')}]` : '*')).join('')})`
      : b.type,
  );
}

describe('fences', () => {
  it('gives an open code block while the fence streams and a closed one after', () => {
    const streaming = '```sql\nselect 1;\nselect 2;';
    expect(parseBlocks(streaming)).toEqual([
      { type: 'code', language: 'sql', text: 'select 1;\nselect 2;', open: true },
    ]);
    expect(parseBlocks(`${streaming}\n\`\`\`\nafter`)).toEqual([
      { type: 'code', language: 'sql', text: 'select 1;\nselect 2;' },
      para('after'),
    ]);
  });

  it.each([
    ['four backticks are not a fence', '````\nx', [para('````', 'x')]],
    [
      'a tilde fence closes only with tildes',
      '~~~\na\n```\n~~~',
      [{ type: 'code', language: '', text: 'a\n```' }],
    ],
    ['a math fence is display math, open or not', '```Math\nx^2\n', [{ type: 'math', tex: 'x^2' }]],
  ])('%s', (_name, source, blocks) => {
    expect(parseBlocks(source)).toEqual(blocks);
  });
});

describe('display math', () => {
  it.each<[string, string, Block[]]>([
    ['one line of dollars', '$$ e=mc^2 $$', [{ type: 'math', tex: 'e=mc^2' }]],
    ['brackets over lines', '\\[\n a \\\\\n b\n\\]', [{ type: 'math', tex: 'a \\\\\n b' }]],
    [
      'a lone $$ with no closer is a paragraph line',
      'cost:\n$$\nnext',
      [para('cost:', '$$', 'next')],
    ],
    ['empty math is no math', '$$\n$$', [para('$$', '$$')]],
    ['math ends a paragraph', 'see\n$$x$$', [para('see'), { type: 'math', tex: 'x' }]],
  ])('%s', (_name, source, blocks) => {
    expect(parseBlocks(source)).toEqual(blocks);
  });
});

describe('rules and headings', () => {
  it.each([
    [
      'a rule at the top, twice in a row and at the end adds nothing',
      '---\ntext\n***\n- - -\nmore\n___',
      ['paragraph', 'rule', 'paragraph'],
    ],
    ['a rule between text', 'a\n\n===\nb', ['paragraph', 'rule', 'paragraph']],
    ['"--" alone is a rule', 'a\n--\nb', ['paragraph', 'rule', 'paragraph']],
    ['four spaces before dashes is not a rule', 'a\n    ---', ['paragraph']],
  ])('%s', (_name, source, types) => {
    expect(shape(parseBlocks(source))).toEqual(types);
  });

  it('reads heading levels and strips closing hashes', () => {
    expect(parseBlocks('### Title ##  \n#NoSpace')).toEqual([
      { type: 'heading', level: 3, content: [text('Title')] },
      para('#NoSpace'),
    ]);
  });
});

describe('lists', () => {
  it.each([
    ['numbered then bullet after a gap are two lists', '1. a\n\n- b', ['list(*)', 'list(*)']],
    ['an indented bullet after a gap nests', '- a\n\n  - b', ['list([list(*)])']],
    [
      'deeper items nest and shallower ones close',
      '- a\n  - b\n    - c\n- d',
      ['list([list([list(*)])]*)'],
    ],
    ['a heading ends a list', '- a\n# h', ['list(*)', 'heading']],
    ['a plain line after a gap ends a list', '- a\n\nafter', ['list(*)', 'paragraph']],
  ])('%s', (_name, source, types) => {
    expect(shape(parseBlocks(source))).toEqual(types);
  });

  it('reads start numbers, continuations, tabs and task items', () => {
    const [list] = parseBlocks('3) first\n   more\n\t- [x] done\n\t- [ ] todo\n4. [X]no');
    expect(list).toEqual({
      type: 'list',
      ordered: true,
      start: 3,
      items: [
        {
          content: [text('first more')],
          children: [
            {
              type: 'list',
              ordered: false,
              start: 1,
              items: [
                { content: [text('done')], checked: true, children: [] },
                { content: [text('todo')], checked: false, children: [] },
              ],
            },
          ],
        },
        { content: [text('[X]no')], children: [] },
      ],
    });
  });
});

describe('tables', () => {
  it('reads alignment, escaped pipes, short and long rows', () => {
    const [table] = parseBlocks('| a | b \\| c | d |\n|:--|--:|:--:|\n| 1 |\n|1|2|3|4|\nnot a row');
    expect(table).toEqual({
      type: 'table',
      header: [[text('a')], [text('b | c')], [text('d')]],
      align: ['left', 'right', 'center'],
      rows: [
        [[text('1')], [], []],
        [[text('1')], [text('2')], [text('3')]],
      ],
    });
  });

  it.each([
    ['a separator with another cell count is no table', 'a | b\n--|--|--', ['paragraph']],
    ['a one-dash separator is no table', 'a | b\n-|-', ['paragraph']],
    [
      'a table can start on the second line of a paragraph',
      'intro\na | b\n--|--',
      ['paragraph', 'table'],
    ],
  ])('%s', (_name, source, types) => {
    expect(shape(parseBlocks(source))).toEqual(types);
  });
});

describe('quotes and callouts', () => {
  it.each<[string, string, Block]>([
    ['a quote', '> one\n>two', { type: 'quote', lines: [[text('one')], [text('two')]] }],
    [
      'a bracket callout in a quote',
      '> [!WARNING]\n> careful',
      { type: 'callout', kind: 'warning', lines: [[text('careful')]] },
    ],
    [
      'a bold callout in a quote',
      '> **Tips:** try it',
      { type: 'callout', kind: 'tip', lines: [[text('try it')]] },
    ],
    [
      'a bold callout opening a paragraph',
      '**Note**: mind\nthis',
      { type: 'callout', kind: 'note', lines: [[text('mind')], [text('this')]] },
    ],
    ['the bracket form outside a quote is text', '[!NOTE] hi', para('[!NOTE] hi')],
  ])('%s', (_name, source, block) => {
    expect(parseBlocks(source)).toEqual([block]);
  });
});

describe('mixed replies', () => {
  const corpus: [string, string, string[]][] = [
    [
      'an answer with code and a list',
      '## Steps\r\nFirst, install:\r\n```bash\r\nnpm i\r\n```\r\n1. Run it\r\n2. Check **logs**\r\n\r\n> [!TIP]\r\n> Use `--verbose`.\r\n',
      ['heading', 'paragraph', 'code', 'list(**)', 'callout'],
    ],
    [
      'a report with a table, chart and math',
      'Revenue grew from $5 to $10.\n\n| Q | $ |\n|---|---:|\n| 1 | 5 |\n\n```chart\n{"type":"bar"}\n```\nSo \\(r = 2\\).\n$$\n\\sum x\n$$\n---\nDone.',
      ['paragraph', 'table', 'code', 'paragraph', 'math', 'rule', 'paragraph'],
    ],
    [
      'a plan with tasks, nested steps and a diagram still streaming',
      '- [x] Draft\n  1. outline\n  2. text\n- [ ] Review\n\n```mermaid\ngraph TD\nA-->B',
      ['list([list(**)]*)', 'code'],
    ],
    [
      'paragraph lines break at a quote and a heading',
      'a\nb\n> q\n# h\ntext',
      ['paragraph', 'quote', 'heading', 'paragraph'],
    ],
  ];

  it.each(corpus)('%s', (_name, source, types) => {
    expect(shape(parseBlocks(source))).toEqual(types);
  });
});
