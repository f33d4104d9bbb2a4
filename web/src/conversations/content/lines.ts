import type { CalloutKind } from './types.ts';

/**
 * The lines a block rule reads, with a record of how far it looked. Finished blocks are reused
 * while a reply streams only when nothing they looked at can still change.
 */
export class LineReader {
  /** The highest line index read since the last `reset`. */
  furthest = -1;
  /** Closers that a display-math rule searched to the end of the text without finding. */
  missedClosers = 0;

  /** For each closer bit, the next line at or after each index that ends with it (-1: none). */
  private closerLines = new Map<number, Int32Array>();

  constructor(readonly lines: readonly string[]) {}

  /**
   * The first line at or after `from` that ends with the closer `bit`, or -1. Built once per
   * reader in one backward pass, so searching from every line of a long reply stays linear.
   */
  nextCloser(bit: number, from: number): number {
    let table = this.closerLines.get(bit);
    if (!table) {
      table = new Int32Array(this.lines.length + 1);
      let next = -1;
      table[this.lines.length] = -1;
      for (let j = this.lines.length - 1; j >= 0; j--) {
        if (closersIn(this.lines[j] ?? '') & bit) {
          next = j;
        }
        table[j] = next;
      }
      this.closerLines.set(bit, table);
    }
    return from >= this.lines.length ? -1 : (table[from] ?? -1);
  }

  /** The number of lines, the last of which may still be growing. */
  get count(): number {
    return this.lines.length;
  }

  /** Reads line `i`, remembering that it was looked at. */
  at(i: number): string {
    if (i > this.furthest) {
      this.furthest = i;
    }
    return this.lines[i] ?? '';
  }

  /** Starts a new block's record. */
  reset(): void {
    this.furthest = -1;
    this.missedClosers = 0;
  }
}

/** Bit flags for the two display-math closers, used in `missedClosers`. */
export const CLOSER_DOLLARS = 1;
export const CLOSER_BRACKET = 2;

/** Which closers a line could end a display-math search with. */
export function closersIn(line: string): number {
  const t = line.trimEnd();
  return (t.endsWith('$$') ? CLOSER_DOLLARS : 0) | (t.endsWith('\\]') ? CLOSER_BRACKET : 0);
}

export const isBlank = (line: string): boolean => line.trim() === '';

const FENCE = /^ *(```|~~~)([A-Za-z0-9_+-]*) *$/;

/** The fence marker and language of a fence line. */
export function fenceOpen(line: string): { marker: string; language: string } | undefined {
  const m = FENCE.exec(line);
  return m ? { marker: m[1] ?? '', language: m[2] ?? '' } : undefined;
}

const RULE = /^ {0,3}([-*_=])(?: *\1){2,} *$|^ *-- *$/;
export const isRule = (line: string): boolean => RULE.test(line);

export const HEADING = /^ {0,3}(#{1,6})[ \t]+(.*)$/;
export const QUOTE = /^ {0,3}> ?(.*)$/;

/** A list item line taken apart. */
export interface ItemLine {
  indent: number;
  ordered: boolean;
  number: number;
  text: string;
}

const ITEM = /^([-*+•]|(\d{1,3})[.)])[ \t]+(.*)$/;

/** Reads a list item line at any indentation (tabs count as four columns). */
export function itemLine(line: string): ItemLine | undefined {
  let indent = 0;
  let i = 0;
  for (; i < line.length; i++) {
    if (line[i] === ' ') {
      indent += 1;
    } else if (line[i] === '\t') {
      indent += 4;
    } else {
      break;
    }
  }
  const m = ITEM.exec(line.slice(i));
  if (!m) {
    return undefined;
  }
  const digits = m[2];
  const number = digits === undefined ? 1 : Number.parseInt(digits, 10);
  return {
    indent,
    ordered: digits !== undefined,
    number: Number.isFinite(number) ? number : 1,
    text: m[3] ?? '',
  };
}

/** An item line that may start a list: at most three columns in. */
export function listStart(line: string): ItemLine | undefined {
  const item = itemLine(line);
  return item && item.indent <= 3 ? item : undefined;
}

/** Splits a table line into trimmed cells, honouring escaped pipes. */
export function tableCells(line: string): string[] {
  let t = line.trim();
  if (t.startsWith('|')) {
    t = t.slice(1);
  }
  if (t.endsWith('|') && !t.endsWith('\\|')) {
    t = t.slice(0, -1);
  }
  return t.split(/(?<!\\)\|/).map((cell) => cell.trim().replaceAll('\\|', '|'));
}

const SEPARATOR_CELL = /^:?-{2,}:?$/;

/** Whether lines `i` and `i + 1` begin a table. */
export function tableStart(reader: LineReader, i: number): boolean {
  const head = reader.at(i);
  if (!head.includes('|') || i + 1 >= reader.count) {
    return false;
  }
  const sep = reader.at(i + 1);
  if (!sep.includes('|') || !sep.includes('-')) {
    return false;
  }
  const cells = tableCells(sep);
  return (
    cells.every((cell) => SEPARATOR_CELL.test(cell)) && cells.length === tableCells(head).length
  );
}

const BRACKET_CALLOUT = /^\[!(note|tip|important|warning|caution)\](.*)$/i;
const BOLD_CALLOUT = /^\*\*(note|tip|important|warning|caution)s?:?\*\*:?(.*)$/i;

/** The callout kind and the rest of the line when `text` opens a callout. */
export function calloutMarker(
  text: string,
  allowBracket: boolean,
): { kind: CalloutKind; rest: string } | undefined {
  const m = (allowBracket ? BRACKET_CALLOUT.exec(text) : null) ?? BOLD_CALLOUT.exec(text);
  if (!m) {
    return undefined;
  }
  return { kind: (m[1] ?? 'note').toLowerCase() as CalloutKind, rest: (m[2] ?? '').trim() };
}
