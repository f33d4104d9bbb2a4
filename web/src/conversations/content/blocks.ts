import { parseInline } from './inline.ts';
import {
  CLOSER_BRACKET,
  CLOSER_DOLLARS,
  HEADING,
  QUOTE,
  calloutMarker,
  fenceOpen,
  isBlank,
  isRule,
  itemLine,
  listStart,
  tableCells,
  tableStart,
  type ItemLine,
  type LineReader,
} from './lines.ts';
import type { Align, Block, InlineRun, ListItem } from './types.ts';

/** What one step of the block grammar produced: a block (or nothing) and the next line. */
export interface Step {
  block: Block | null;
  end: number;
}

/** The opener, closer and text after the opener of a display-math line, if it is one. */
function mathOpener(line: string): { closer: string; bit: number; rest: string } | undefined {
  const trimmed = line.trim();
  const opener = trimmed.startsWith('$$') ? '$$' : trimmed.startsWith('\\[') ? '\\[' : undefined;
  if (opener === undefined) {
    return undefined;
  }
  const closer = opener === '$$' ? '$$' : '\\]';
  const bit = closer === '$$' ? CLOSER_DOLLARS : CLOSER_BRACKET;
  return { closer, bit, rest: trimmed.slice(2).trimEnd() };
}

/** The display math starting at line `i`, or undefined when the rule does not apply. */
export function displayMath(reader: LineReader, i: number): Step | undefined {
  const found = mathOpener(reader.at(i));
  if (!found) {
    return undefined;
  }
  const { closer, bit, rest } = found;
  const make = (tex: string, end: number): Step | undefined =>
    tex === '' ? undefined : { block: { type: 'math', tex }, end };
  if (rest.endsWith(closer) && rest.length > closer.length - 1) {
    return make(rest.slice(0, -closer.length).trim(), i + 1);
  }
  // Lines passed over while searching are not recorded as read: only a closer could change the
  // outcome, and a missed closer is recorded on its own below.
  const j = reader.nextCloser(bit, i + 1);
  if (j < 0) {
    // The search ran to the end of the text: a closer arriving later would change this answer.
    reader.missedClosers |= bit;
    return undefined;
  }
  reader.at(j);
  const parts = [rest];
  for (let k = i + 1; k < j; k++) {
    parts.push((reader.lines[k] ?? '').trimEnd());
  }
  parts.push((reader.lines[j] ?? '').trimEnd().slice(0, -closer.length));
  return make(parts.join('\n').trim(), j + 1);
}

/**
 * Whether line `j` starts display math, without gathering its text: a paragraph asks this of
 * every line it takes in.
 */
function startsDisplayMath(reader: LineReader, j: number): boolean {
  const found = mathOpener(reader.at(j));
  if (!found) {
    return false;
  }
  const { closer, bit, rest } = found;
  if (rest.endsWith(closer) && rest.length > closer.length - 1) {
    return rest.slice(0, -closer.length).trim() !== '';
  }
  const end = reader.nextCloser(bit, j + 1);
  if (end < 0) {
    reader.missedClosers |= bit;
    return false;
  }
  reader.at(end);
  if (rest.trim() !== '') {
    return true;
  }
  for (let k = j + 1; k <= end; k++) {
    const line = (reader.lines[k] ?? '').trimEnd();
    if ((k === end ? line.slice(0, -closer.length) : line).trim() !== '') {
      return true;
    }
  }
  return false;
}

function fence(reader: LineReader, i: number, marker: string, language: string): Step {
  const body: string[] = [];
  let j = i + 1;
  for (; j < reader.count; j++) {
    const line = reader.at(j);
    if (line.trim() === marker) {
      break;
    }
    body.push(line);
  }
  const open = j >= reader.count;
  const text = body.join('\n');
  if (language.toLowerCase() === 'math') {
    return { block: { type: 'math', tex: text.trim() }, end: j + 1 };
  }
  const block: Block = open
    ? { type: 'code', language, text, open }
    : { type: 'code', language, text };
  return { block, end: j + 1 };
}

function heading(m: RegExpExecArray, i: number): Step {
  const text = (m[2] ?? '').trimEnd().replace(/#+$/, '').trimEnd();
  return {
    block: { type: 'heading', level: (m[1] ?? '#').length, content: parseInline(text) },
    end: i + 1,
  };
}

/** Lines that end a list (besides lines that are neither items nor continuations). */
function endsList(reader: LineReader, j: number, line: string): boolean {
  return (
    fenceOpen(line) !== undefined ||
    isRule(line) ||
    HEADING.test(line) ||
    QUOTE.test(line) ||
    tableStart(reader, j)
  );
}

const TASK = /^\[([ xX])\] (.*)$/;

function makeItem(line: ItemLine): ListItem {
  const task = TASK.exec(line.text);
  if (task) {
    return { content: parseInline(task[2] ?? ''), checked: task[1] !== ' ', children: [] };
  }
  return { content: parseInline(line.text), children: [] };
}

/** Nests gathered items into a list starting at `from`; the top level never closes early. */
function nest(
  items: ItemLine[],
  first: ItemLine,
  from: number,
  top: boolean,
): { list: Block; next: number } {
  const out: ListItem[] = [];
  let p = from;
  for (let item = items[p]; item; item = items[p]) {
    const last = out[out.length - 1];
    if (last && !top && item.indent < first.indent) {
      break;
    }
    if (last && item.indent >= first.indent + 2) {
      const nested = nest(items, item, p, false);
      last.children.push(nested.list);
      p = nested.next;
      continue;
    }
    out.push(makeItem(item));
    p++;
  }
  return {
    list: { type: 'list', ordered: first.ordered, start: first.number, items: out },
    next: p,
  };
}

function list(reader: LineReader, i: number, first: ItemLine): Step {
  const items: (ItemLine & { text: string })[] = [first];
  let j = i + 1;
  while (j < reader.count) {
    const line = reader.at(j);
    if (isBlank(line)) {
      let k = j + 1;
      while (k < reader.count && isBlank(reader.at(k))) {
        k++;
      }
      const next = k < reader.count ? itemLine(reader.at(k)) : undefined;
      if (!next || (next.indent <= first.indent && next.ordered !== first.ordered)) {
        break;
      }
      j = k;
      continue;
    }
    if (endsList(reader, j, line)) {
      break;
    }
    const item = itemLine(line);
    if (item) {
      items.push(item);
    } else if (/^\s+\S/.test(line)) {
      const last = items[items.length - 1] as ItemLine;
      items[items.length - 1] = { ...last, text: `${last.text} ${line.trim()}` };
    } else {
      break;
    }
    j++;
  }
  return { block: nest(items, first, 0, true).list, end: j };
}

function table(reader: LineReader, i: number): Step {
  const header = tableCells(reader.at(i));
  const align: Align[] = tableCells(reader.at(i + 1)).map((cell) =>
    cell.startsWith(':') && cell.endsWith(':') ? 'center' : cell.endsWith(':') ? 'right' : 'left',
  );
  const rows: InlineRun[][][] = [];
  let j = i + 2;
  for (; j < reader.count; j++) {
    const line = reader.at(j);
    if (isBlank(line) || !line.includes('|')) {
      break;
    }
    const cells = tableCells(line).slice(0, header.length);
    while (cells.length < header.length) {
      cells.push('');
    }
    rows.push(cells.map(parseInline));
  }
  return { block: { type: 'table', header: header.map(parseInline), align, rows }, end: j };
}

function quote(reader: LineReader, i: number): Step {
  const texts: string[] = [];
  let j = i;
  for (; j < reader.count; j++) {
    const m = QUOTE.exec(reader.at(j));
    if (!m) {
      break;
    }
    texts.push(m[1] ?? '');
  }
  const marker = calloutMarker(texts[0] ?? '', true);
  if (marker) {
    const lines = marker.rest === '' ? texts.slice(1) : [marker.rest, ...texts.slice(1)];
    return { block: { type: 'callout', kind: marker.kind, lines: lines.map(parseInline) }, end: j };
  }
  return { block: { type: 'quote', lines: texts.map(parseInline) }, end: j };
}

/** Whether a line (after the first of a paragraph) starts another block. */
function breaksParagraph(reader: LineReader, j: number, line: string): boolean {
  return (
    isBlank(line) ||
    fenceOpen(line) !== undefined ||
    isRule(line) ||
    HEADING.test(line) ||
    listStart(line) !== undefined ||
    QUOTE.test(line) ||
    tableStart(reader, j) ||
    startsDisplayMath(reader, j)
  );
}

function paragraph(reader: LineReader, i: number): Step {
  const texts = [reader.at(i)];
  let j = i + 1;
  while (j < reader.count && !breaksParagraph(reader, j, reader.at(j))) {
    texts.push(reader.at(j));
    j++;
  }
  const marker = calloutMarker((texts[0] ?? '').trim(), false);
  if (marker) {
    const rest = marker.rest === '' ? texts.slice(1) : [marker.rest, ...texts.slice(1)];
    return { block: { type: 'callout', kind: marker.kind, lines: rest.map(parseInline) }, end: j };
  }
  return { block: { type: 'paragraph', lines: texts.map(parseInline) }, end: j };
}

/**
 * Reads the block that starts at line `i`. `afterRule` is true when there is no block yet or the
 * last block is a rule, because a rule is never added there.
 */
export function blockAt(reader: LineReader, i: number, afterRule: boolean): Step {
  const line = reader.at(i);
  if (isBlank(line)) {
    return { block: null, end: i + 1 };
  }
  const opened = fenceOpen(line);
  if (opened) {
    return fence(reader, i, opened.marker, opened.language);
  }
  const math = displayMath(reader, i);
  if (math) {
    return math;
  }
  if (isRule(line)) {
    return { block: afterRule ? null : { type: 'rule' }, end: i + 1 };
  }
  const head = HEADING.exec(line);
  if (head) {
    return heading(head, i);
  }
  const item = listStart(line);
  if (item) {
    return list(reader, i, item);
  }
  if (tableStart(reader, i)) {
    return table(reader, i);
  }
  if (QUOTE.test(line)) {
    return quote(reader, i);
  }
  return paragraph(reader, i);
}
