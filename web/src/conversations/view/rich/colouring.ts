// Coloured code as plain data, and the reuse of an earlier colouring while a block grows.

/** A styled piece of one line; the colours are given for both themes at once. */
export interface CodeToken {
  readonly text: string;
  /** Offset of the token in the coloured text. */
  readonly offset: number;
  readonly light?: string;
  readonly dark?: string;
  readonly italic?: boolean;
  readonly bold?: boolean;
  readonly underline?: boolean;
}

/** The colouring of one version of a block's text. */
export interface Colouring {
  readonly text: string;
  /** One token list per line of `text`. */
  readonly lines: readonly (readonly CodeToken[])[];
}

function clip(tokens: readonly CodeToken[], end: number): CodeToken[] {
  const kept: CodeToken[] = [];
  for (const token of tokens) {
    if (token.offset >= end) {
      break;
    }
    const room = end - token.offset;
    kept.push(room >= token.text.length ? token : { ...token, text: token.text.slice(0, room) });
  }
  return kept;
}

function plain(text: string, offset: number): CodeToken[] {
  return text === '' ? [] : [{ text, offset }];
}

function commonPrefix(a: string, b: string): number {
  const limit = Math.min(a.length, b.length);
  let index = 0;
  while (index < limit && a.charCodeAt(index) === b.charCodeAt(index)) {
    index += 1;
  }
  return index;
}

/**
 * The lines of `text` drawn with what an earlier colouring can still tell: the beginning both
 * texts share keeps its colours and the rest follows uncoloured until a new colouring arrives.
 */
export function reuseColouring(earlier: Colouring | undefined, text: string): CodeToken[][] {
  const shared = earlier === undefined ? 0 : commonPrefix(earlier.text, text);
  const result: CodeToken[][] = [];
  let start = 0;
  for (const [index, line] of text.split('\n').entries()) {
    const end = start + line.length;
    const before = earlier?.lines[index];
    if (before === undefined || start >= shared) {
      result.push(plain(line, start));
    } else if (end < shared) {
      // The line break after this line is shared too, so the whole line is unchanged.
      result.push([...before]);
    } else {
      result.push([...clip(before, shared), ...plain(text.slice(shared, end), shared)]);
    }
    start = end + 1;
  }
  return result;
}
