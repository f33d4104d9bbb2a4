// What typing, pasting and Backspace do to the eight boxes of a code field. Pure, so the rules
// can be checked without a page.
import { CODE_LENGTH, codeCharacters } from '../rules.ts';

/** The boxes of a code field: CODE_LENGTH cells, each empty or one character. */
export type CodeCells = readonly string[];

/** The boxes after an edit and the box that should have focus. */
export interface CodeEdit {
  readonly cells: CodeCells;
  readonly focus: number;
}

/** Eight empty boxes. */
export function emptyCode(): CodeCells {
  return Array.from({ length: CODE_LENGTH }, () => '');
}

/** The code the boxes spell when every one is filled, else undefined. */
export function filledCode(cells: CodeCells): string | undefined {
  const text = cells.join('');
  return text.length === CODE_LENGTH ? text : undefined;
}

/**
 * Writes typed or pasted text from the focused box onward: upper-cased, with everything but A-Z
 * and 0-9 dropped, at most up to the last box. Focus moves behind the last character written
 * (staying on the last box when that is full). Text with nothing usable changes nothing.
 */
export function enterText(cells: CodeCells, focus: number, text: string): CodeEdit {
  const usable = codeCharacters(text).slice(0, CODE_LENGTH - focus);
  if (usable === '') {
    return { cells, focus };
  }
  const next = [...cells];
  for (let offset = 0; offset < usable.length; offset += 1) {
    next[focus + offset] = usable.charAt(offset);
  }
  return { cells: next, focus: Math.min(focus + usable.length, CODE_LENGTH - 1) };
}

/** Backspace: clears the focused box, or the one before it when the focused box is empty. */
export function backspace(cells: CodeCells, focus: number): CodeEdit {
  const target = cells[focus] !== '' ? focus : Math.max(0, focus - 1);
  const next = [...cells];
  next[target] = '';
  return { cells: next, focus: target };
}
