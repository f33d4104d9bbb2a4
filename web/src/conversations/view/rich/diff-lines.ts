// Diff and patch blocks: whole-line kinds and the counts shown in their caption.

/** How one line of a diff is coloured. */
export type DiffLineKind = 'header' | 'added' | 'removed' | 'hunk' | 'context';

/** Whether a fence word marks a diff. */
export function isDiffLanguage(word: string): boolean {
  return word === 'diff' || word === 'patch';
}

const FILE_HEADER = /^(?:\+\+\+|---)(?:\s|$)/;
const META_HEADER = /^(?:diff |index )/;

/** The kind of one diff line. */
export function diffLineKind(line: string): DiffLineKind {
  if (FILE_HEADER.test(line) || META_HEADER.test(line)) {
    return 'header';
  }
  if (line.startsWith('@@')) {
    return 'hunk';
  }
  if (line.startsWith('+')) {
    return 'added';
  }
  if (line.startsWith('-')) {
    return 'removed';
  }
  return 'context';
}

/** Added and removed lines of a diff; the "+++" and "---" file headers are not counted. */
export interface DiffCounts {
  readonly added: number;
  readonly removed: number;
}

/** Counts the added and removed lines of a diff's text. */
export function diffCounts(text: string): DiffCounts {
  let added = 0;
  let removed = 0;
  for (const line of text.split('\n')) {
    if (FILE_HEADER.test(line)) {
      continue;
    }
    if (line.startsWith('+')) {
      added += 1;
    } else if (line.startsWith('-')) {
      removed += 1;
    }
  }
  return { added, removed };
}

/** The counts as the caption writes them, with a true minus sign. */
export function diffCountsLabel({ added, removed }: DiffCounts): string {
  return `+${String(added)} \u2212${String(removed)}`;
}
