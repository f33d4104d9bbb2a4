// When a long code block is cut short.

/** Blocks with more lines than this are cut to a fixed height once they stop growing. */
export const COLLAPSE_LINES = 20;

/** The height, in pixels, of a cut block. */
export const COLLAPSED_HEIGHT_PX = 444;

/** The number of lines of a block's text; a final line break does not start another line. */
export function lineCount(text: string): number {
  if (text === '') {
    return 0;
  }
  const lines = text.split('\n').length;
  return text.endsWith('\n') ? lines - 1 : lines;
}

/**
 * Whether a block may be cut: it is long, and the streaming caret does not follow it (the last
 * block of a reply that is still arriving grows in place and is never cut).
 */
export function isCollapsible(lines: number, caretFollows: boolean): boolean {
  return lines > COLLAPSE_LINES && !caretFollows;
}
