import { describe, expect, it } from 'vitest';
import { backspace, emptyCode, enterText, filledCode, type CodeCells } from './code-entry.ts';

const cells = (text: string): CodeCells =>
  Array.from({ length: 8 }, (_, i) => text.charAt(i).trim());
const show = (code: CodeCells): string => code.map((c) => (c === '' ? '_' : c)).join('');

describe('enterText', () => {
  it.each([
    // start, focus, typed, boxes after, focus after
    ['', 0, 'abcd-1234', 'ABCD1234', 7],
    ['', 0, ' ab cd\t12-34 ', 'ABCD1234', 7],
    ['', 0, 'x', 'X_______', 1],
    ['AB', 2, 'c', 'ABC_____', 3],
    ['', 5, 'abcdef', '_____ABC', 7],
    ['ABCDEFGH', 3, 'z', 'ABCZEFGH', 4],
    ['AB', 1, '9', 'A9______', 2],
    ['AB', 2, '-!é', 'AB______', 2],
  ])(
    'from %j at box %i, %j gives %s with focus on %i',
    (start, focus, typed, after, focusAfter) => {
      const edit = enterText(cells(start), focus, typed);
      expect(show(edit.cells)).toBe(after);
      expect(edit.focus).toBe(focusAfter);
    },
  );
});

describe('backspace', () => {
  it.each([
    ['ABC', 2, 'AB______', 2],
    ['ABC', 3, 'AB______', 2],
    ['', 0, '________', 0],
    ['A_C', 1, '__C_____', 0],
    ['ABCDEFGH', 7, 'ABCDEFG_', 7],
  ])('in %j at box %i leaves %s with focus on %i', (start, focus, after, focusAfter) => {
    const edit = backspace(cells(start.replace('_', ' ')), focus);
    expect(show(edit.cells)).toBe(after);
    expect(edit.focus).toBe(focusAfter);
  });
});

it('a code is filled only when all eight boxes are', () => {
  expect(filledCode(emptyCode())).toBeUndefined();
  expect(filledCode(cells('ABCD123'))).toBeUndefined();
  expect(filledCode(cells('A CD1234'))).toBeUndefined();
  expect(filledCode(cells('ABCD1234'))).toBe('ABCD1234');
});
