import { describe, expect, it } from 'vitest';
import { columnCount, compareCells, nextSort, partNote, sortRows } from './table.ts';

describe('table view rules', () => {
  it('cycles a column through ascending, descending and unsorted', () => {
    expect(nextSort('none')).toBe('ascending');
    expect(nextSort('ascending')).toBe('descending');
    expect(nextSort('descending')).toBe('none');
  });

  it('sorts numbers written with thousands commas as numbers, and back to the file order', () => {
    const rows = [['1,200'], ['300'], ['45']];
    expect(sortRows(rows, 0, 'ascending')).toEqual([['45'], ['300'], ['1,200']]);
    expect(sortRows(rows, 0, 'descending')).toEqual([['1,200'], ['300'], ['45']]);
    expect(sortRows(rows, 0, 'none')).toEqual(rows);
  });

  it.each([
    ['text ignores case', 'apple', 'Banana', -1],
    ['text ignores accents', 'école', 'ecole', 0],
    ['numbers inside text order numerically', 'item 9', 'item 10', -1],
    ['a number and a word compare as text', '10', 'ten', -1],
    ['spaces inside a number are ignored', '1 000', '999', 1],
  ])('%s', (_what, a, b, sign) => {
    expect(Math.sign(compareCells(a, b))).toBe(sign);
  });

  it('keeps rows with equal cells in their order and sorts short rows as empty cells', () => {
    const rows = [['b', '1'], ['a', '2'], ['b', '3'], ['c']];
    expect(sortRows(rows, 0, 'descending').map((r) => r[1])).toEqual([undefined, '1', '3', '2']);
    expect(sortRows(rows, 1, 'ascending').map((r) => r[0])).toEqual(['c', 'b', 'a', 'b']);
  });

  it('takes the widest row as the width and notes cut tables with separators', () => {
    expect(columnCount([['a'], ['a', 'b', 'c'], []])).toBe(3);
    expect(partNote(1000, false)).toBeUndefined();
    expect(partNote(4999, false)).toBe(
      'Showing the first 1,000 rows; download the file for all of it.',
    );
    expect(partNote(10, true)).toBe('Showing the first 10 rows; download the file for all of it.');
  });
});
