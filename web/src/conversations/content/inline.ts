import type { InlineRun } from './types.ts';

const isSpace = (c: string | undefined): boolean =>
  c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f' || c === '\v';
const isAlnum = (c: string | undefined): boolean => c !== undefined && /^[A-Za-z0-9]$/.test(c);
const isDigit = (c: string | undefined): boolean => c !== undefined && c >= '0' && c <= '9';

const BARE_URL = /https?:\/\/[^\s<>"')\]]+/iy;
const LINK_TARGET = /^[^)\s]+$/;

/**
 * Finds the next place at or after a position where a test holds, remembering its last answer:
 * the scan of a line only moves forward, so a search for a closer that is not there costs one
 * pass over the line instead of one pass per opener.
 */
class NextFinder {
  private from = Infinity;
  private found = -1;

  constructor(
    private readonly length: number,
    private readonly holds: (at: number) => boolean,
  ) {}

  find(from: number): number {
    if (from >= this.from && (this.found < 0 || this.found >= from)) {
      return this.found;
    }
    let j = from;
    while (j < this.length && !this.holds(j)) {
      j++;
    }
    this.from = from;
    this.found = j < this.length ? j : -1;
    return this.found;
  }
}

/** Closer searches of one line, shared by every opener in it. */
export class Closers {
  private finders = new Map<string, NextFinder>();

  constructor(private readonly s: string) {}

  /** The next index at or after `from` where `mark` starts. */
  next(mark: string, from: number): number {
    return this.finder(mark, (j) => this.s.startsWith(mark, j)).find(from);
  }

  /** The next index at or after `from` where `mark` starts right after a non-space character. */
  nextTight(mark: string, from: number): number {
    return this.finder(
      `tight${mark}`,
      (j) => this.s.startsWith(mark, j) && !isSpace(this.s[j - 1]),
    ).find(from);
  }

  private finder(key: string, holds: (at: number) => boolean): NextFinder {
    let finder = this.finders.get(key);
    if (!finder) {
      finder = new NextFinder(this.s.length, holds);
      this.finders.set(key, finder);
    }
    return finder;
  }
}

/** A token found at a position: the run it makes and where scanning resumes. */
interface Token {
  run: InlineRun;
  end: number;
}

/** Where the `$` at `at` closes inline math, or -1 when that `$` opens nothing. */
function dollarMathEnd(s: string, at: number): number {
  const next = s[at + 1];
  if (next === undefined || next === '$' || isSpace(next)) {
    return -1;
  }
  for (let j = at + 1; j < s.length; j++) {
    const c = s[j];
    if (c === '\\') {
      j++;
      continue;
    }
    if (c === '$') {
      // A price pair like "$5 and $10" must stay text, so a doubtful closer cancels this `$`.
      return isSpace(s[j - 1]) || isDigit(s[j + 1]) ? -1 : j;
    }
  }
  return -1;
}

/** Inline math starting at `at` ("\(…\)" or "$…$"), if any. */
export function mathAt(s: string, at: number, closers = new Closers(s)): Token | undefined {
  if (s.startsWith('\\(', at)) {
    const close = closers.next('\\)', at + 2);
    if (close < 0) {
      return undefined;
    }
    const tex = s.slice(at + 2, close).trim();
    return tex === '' ? undefined : { run: { type: 'math', tex }, end: close + 2 };
  }
  if (s[at] === '$') {
    const close = dollarMathEnd(s, at);
    if (close < 0) {
      return undefined;
    }
    return { run: { type: 'math', tex: s.slice(at + 1, close).trim() }, end: close + 1 };
  }
  return undefined;
}

function boldAt(s: string, at: number, closers: Closers): Token | undefined {
  const mark = s.slice(at, at + 2);
  if ((mark !== '**' && mark !== '__') || s[at + 2] === undefined || isSpace(s[at + 2])) {
    return undefined;
  }
  const j = closers.nextTight(mark, at + 3);
  return j < 0
    ? undefined
    : { run: { type: 'bold', children: parseInline(s.slice(at + 2, j)) }, end: j + 2 };
}

function italicAt(s: string, at: number, before: string | undefined): Token | undefined {
  const mark = s[at];
  if (mark !== '*' && mark !== '_') {
    return undefined;
  }
  // Words like snake_case_name stay plain text.
  if (mark === '_' && isAlnum(before)) {
    return undefined;
  }
  const first = s[at + 1];
  if (first === undefined || isSpace(first) || first === mark) {
    return undefined;
  }
  const close = s.indexOf(mark, at + 2);
  if (close < 0 || isSpace(s[close - 1])) {
    return undefined;
  }
  const after = s[close + 1];
  if ((mark === '*' && after === '*') || (mark === '_' && isAlnum(after))) {
    return undefined;
  }
  if (mark === '*' && s.slice(at + 1, close).includes('*')) {
    return undefined;
  }
  return { run: { type: 'italic', children: parseInline(s.slice(at + 1, close)) }, end: close + 1 };
}

function linkAt(s: string, at: number, closers: Closers): Token | undefined {
  const labelEnd = closers.next(']', at + 1);
  if (labelEnd < 0 || s[labelEnd + 1] !== '(') {
    return undefined;
  }
  const targetEnd = closers.next(')', labelEnd + 2);
  if (targetEnd < 0) {
    return undefined;
  }
  const href = s.slice(labelEnd + 2, targetEnd);
  if (!LINK_TARGET.test(href)) {
    return undefined;
  }
  // The target stays raw here; whether it may be followed is the view's decision (safeHref).
  return { run: { type: 'link', text: s.slice(at + 1, labelEnd), href }, end: targetEnd + 1 };
}

function bareUrlAt(s: string, at: number, before: string | undefined): Token | undefined {
  if (isAlnum(before)) {
    return undefined;
  }
  BARE_URL.lastIndex = at;
  const match = BARE_URL.exec(s);
  if (!match) {
    return undefined;
  }
  const url = match[0].replace(/[.,;:!?]+$/, '');
  if (/^https?:\/\/$/i.test(url)) {
    return undefined;
  }
  return { run: { type: 'link', text: url, href: url }, end: at + url.length };
}

const SPECIAL = /[`\\$*_[hH]/g;

/** Parses one line of reply text into inline runs. */
export function parseInline(s: string): InlineRun[] {
  const runs: InlineRun[] = [];
  const closers = new Closers(s);
  // Pending text is `prefix` followed by s[from, i); slicing instead of appending keeps long plain
  // lines cheap.
  let prefix = '';
  let from = 0;
  const lastPending = (i: number): string | undefined =>
    i > from ? s[i - 1] : prefix[prefix.length - 1];
  const flush = (i: number): void => {
    const text = prefix + s.slice(from, i);
    if (text !== '') {
      runs.push({ type: 'text', text });
    }
    prefix = '';
  };
  let i = 0;
  while (i < s.length) {
    SPECIAL.lastIndex = i;
    const hit = SPECIAL.exec(s);
    if (!hit) {
      break;
    }
    i = hit.index;
    let token: Token | undefined;
    switch (s[i]) {
      case '`': {
        const close = closers.next('`', i + 1);
        if (close > i + 1) {
          token = { run: { type: 'code', text: s.slice(i + 1, close) }, end: close + 1 };
        }
        break;
      }
      case '\\':
        if (s[i + 1] === '$') {
          prefix += s.slice(from, i) + '$';
          i += 2;
          from = i;
          continue;
        }
        token = mathAt(s, i, closers);
        break;
      case '$':
        token = mathAt(s, i, closers);
        break;
      case '*':
      case '_':
        token = boldAt(s, i, closers) ?? italicAt(s, i, lastPending(i));
        break;
      case '[':
        token = linkAt(s, i, closers);
        break;
      default:
        token = bareUrlAt(s, i, lastPending(i));
    }
    if (token) {
      flush(i);
      runs.push(token.run);
      i = token.end;
      from = i;
    } else {
      i++;
    }
  }
  flush(s.length);
  return runs;
}
