import { describe, expect, it } from 'vitest';
import { CSV_MAX_ROWS, readCsv, separatorFor } from './csv.ts';

describe('CSV reading', () => {
  it.each([
    ['doubled quotes inside quotes read as one', 'a,"say ""hi"""\n', [['a', 'say "hi"']]],
    [
      'a quoted cell keeps commas and line breaks',
      '"x,y","line 1\nline 2"\n',
      [['x,y', 'line 1\nline 2']],
    ],
    [
      'CR LF, CR and LF all end rows',
      'a,b\r\nc,d\re,f\ng,h\n',
      [
        ['a', 'b'],
        ['c', 'd'],
        ['e', 'f'],
        ['g', 'h'],
      ],
    ],
    [
      'a last row without line end counts',
      'a,b\nc,d',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    ['a last row of only a separator counts', 'a\n,', [['a'], ['', '']]],
    ['a final line end adds no empty row', 'a\n', [['a']]],
    ['an empty line in between is a row of one empty cell', 'a\n\nb\n', [['a'], [''], ['b']]],
    ['a quote inside an unquoted field is kept', 'a"b,c\n', [['a"b', 'c']]],
    ['an unclosed quote runs to the end', '"open,\nstill', [['open,\nstill']]],
    ['a byte order mark is not part of the first cell', '\uFEFFname\n', [['name']]],
    ['empty text has no rows', '', []],
  ])('%s', (_what, text, rows) => {
    expect(readCsv(text).rows).toEqual(rows);
  });

  it('reads tabs as the separator of tab-separated files', () => {
    expect(separatorFor('data.TSV', '')).toBe('\t');
    expect(separatorFor('data.txt', 'text/tab-separated-values')).toBe('\t');
    expect(separatorFor('data.csv', 'text/csv')).toBe(',');
    expect(readCsv('a\tb,c\n', '\t').rows).toEqual([['a', 'b,c']]);
  });

  it('stops after 5,000 rows and says there was more', () => {
    const lines = Array.from({ length: CSV_MAX_ROWS + 1 }, (_, i) => `row ${String(i)},x`);
    const read = readCsv(lines.join('\n'));
    expect(read.rows).toHaveLength(5000);
    expect(read.rows.at(-1)).toEqual(['row 4999', 'x']);
    expect(read.more).toBe(true);
    // Exactly 5,000 rows with a final line end is all of it.
    expect(readCsv(`${lines.slice(0, 5000).join('\n')}\n`).more).toBe(false);
  });
});
