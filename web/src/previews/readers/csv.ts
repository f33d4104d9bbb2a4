// Reads comma- and tab-separated text into rows, one character at a time, up to a row cap.

/** Most rows read from one file. */
export const CSV_MAX_ROWS = 5000;

/** The rows read and whether the text held more than were read. */
export interface CsvTable {
  readonly rows: string[][];
  readonly more: boolean;
}

const QUOTE = 0x22;
const CR = 0x0d;
const LF = 0x0a;

/** Reads `text` with `separator` (a comma or a tab) between fields. */
export function readCsv(text: string, separator: ',' | '\t' = ','): CsvTable {
  const sep = separator.charCodeAt(0);
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  // Whether anything of the current row has been read; a last row without a line end counts then.
  let touched = false;
  let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  const length = text.length;
  while (i < length) {
    const c = text.charCodeAt(i);
    if (c === QUOTE && field === '') {
      // A quoted field runs to the next single quote; two quotes inside stand for one.
      touched = true;
      let start = i + 1;
      let j = start;
      for (;;) {
        const q = text.indexOf('"', j);
        if (q < 0) {
          field += text.slice(start);
          j = length;
          break;
        }
        if (text.charCodeAt(q + 1) === QUOTE) {
          field += text.slice(start, q + 1);
          j = q + 2;
          start = j;
          continue;
        }
        field += text.slice(start, q);
        j = q + 1;
        break;
      }
      i = j;
      continue;
    }
    if (c === sep) {
      row.push(field);
      field = '';
      touched = true;
      i++;
      continue;
    }
    if (c === CR || c === LF) {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
      touched = false;
      i += c === CR && text.charCodeAt(i + 1) === LF ? 2 : 1;
      if (rows.length === CSV_MAX_ROWS) {
        return { rows, more: i < length };
      }
      continue;
    }
    // Plain characters up to the next special one are taken in one slice.
    let j = i + 1;
    while (j < length) {
      const d = text.charCodeAt(j);
      if (d === sep || d === CR || d === LF || d === QUOTE) {
        break;
      }
      j++;
    }
    field += text.slice(i, j);
    touched = true;
    i = j;
  }
  if (touched) {
    row.push(field);
    rows.push(row);
  }
  return { rows, more: false };
}

/** The separator for a file: a tab for tab-separated files, else a comma. */
export function separatorFor(name: string, mime: string): ',' | '\t' {
  return name.toLowerCase().endsWith('.tsv') || mime.toLowerCase() === 'text/tab-separated-values'
    ? '\t'
    : ',';
}
