// The line editor's view of a page: its Markdown cut into units that are drawn and edited one at a
// time, and the edits a unit's text box makes. Pure, so every rule is tested as data.

/** What a unit holds; fences and tables are edited whole, never split by Enter. */
export type UnitKind = 'line' | 'fence' | 'table';

/** A piece of the page: one line, a fenced code block, or a run of table lines. */
export interface Unit {
  readonly kind: UnitKind;
  readonly text: string;
}

const FENCE = /^\s*(`{3,}|~{3,})/;
const TABLE = /^\s*\|/;
const TASK = /^(\s*[-*+] )\[([^\]])\](?: (.*))?$/;

/** Cuts `content` into units; joining their texts with line breaks gives the content back. */
export function cutUnits(content: string): Unit[] {
  if (content === '') {
    return [];
  }
  const lines = content.split('\n');
  const units: Unit[] = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i] ?? '';
    const fence = FENCE.exec(line)?.[1];
    if (fence !== undefined) {
      // Up to and including the line that closes it with the same fence, or to the end.
      let end = i + 1;
      while (end < lines.length && !isClosing(lines[end] ?? '', fence)) {
        end += 1;
      }
      end = Math.min(end, lines.length - 1);
      units.push({ kind: 'fence', text: lines.slice(i, end + 1).join('\n') });
      i = end + 1;
    } else if (TABLE.test(line)) {
      let end = i;
      while (end + 1 < lines.length && TABLE.test(lines[end + 1] ?? '')) {
        end += 1;
      }
      units.push({ kind: 'table', text: lines.slice(i, end + 1).join('\n') });
      i = end + 1;
    } else {
      units.push({ kind: 'line', text: line });
      i += 1;
    }
  }
  return units;
}

// A line of the fence's character only, at least as long as the opening fence.
function isClosing(line: string, fence: string): boolean {
  const trimmed = line.trim();
  const char = fence[0] ?? '`';
  return trimmed.length >= fence.length && trimmed.replaceAll(char, '') === '';
}

/** The content of `units`. */
export function joinUnits(units: readonly Unit[]): string {
  return units.map((unit) => unit.text).join('\n');
}

/** The texts with unit `index` replaced by `text` (which may hold several lines). */
export function replaceUnit(units: readonly Unit[], index: number, text: string): string {
  const texts = units.map((unit) => unit.text);
  texts.splice(index, 1, text);
  return texts.join('\n');
}

/** The texts without unit `index`. */
export function removeUnit(units: readonly Unit[], index: number): string {
  return joinUnits(units.filter((_, i) => i !== index));
}

/** A task item line: its mark and its text. */
export interface Task {
  readonly done: boolean;
  readonly text: string;
}

/** The task a line holds, if it is one ("-", "*" or "+", then "[ ]" or "[x]"). */
export function taskOf(line: string): Task | undefined {
  const match = TASK.exec(line);
  if (match === null) {
    return undefined;
  }
  const mark = match[2] ?? ' ';
  if (mark !== ' ' && mark !== 'x' && mark !== 'X') {
    return undefined;
  }
  return { done: mark !== ' ', text: match[3] ?? '' };
}

/** The line with its task mark toggled: "[ ]" becomes "[x]", any other mark "[ ]". */
export function toggleTask(line: string): string {
  return line.replace(TASK, (_all, lead: string, mark: string, rest: string | undefined) => {
    const next = mark === ' ' ? 'x' : ' ';
    return `${lead}[${next}]${rest === undefined ? '' : ` ${rest}`}`;
  });
}

/** What Enter makes of a one-line unit: the line kept, the new line, and the caret in it. */
export interface Split {
  readonly before: string;
  readonly after: string;
  readonly caret: number;
}

// The marker a new line continues with, from the text before the caret.
function continuedMarker(before: string): string {
  const task = /^(\s*)([-*+]) \[[ xX]\](?: |$)/.exec(before);
  if (task !== null) {
    return `${task[1] ?? ''}${task[2] ?? '-'} [ ] `;
  }
  const bullet = /^(\s*)([-*+]) /.exec(before);
  if (bullet !== null) {
    return `${bullet[1] ?? ''}${bullet[2] ?? '-'} `;
  }
  const numbered = /^(\s*)(\d+)([.)]) /.exec(before);
  if (numbered !== null) {
    return `${numbered[1] ?? ''}${String(Number(numbered[2]) + 1)}${numbered[3] ?? '.'} `;
  }
  return '';
}

/** Splits `line` at `caret`, continuing a list or task item on the new line. */
export function splitLine(line: string, caret: number): Split {
  const before = line.slice(0, caret);
  const marker = continuedMarker(before);
  const after = marker + line.slice(caret);
  return { before, after, caret: marker === '' ? 0 : after.length };
}
