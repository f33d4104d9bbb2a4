// Small rules of the preview views that need no page: list numbers in documents, the language of
// a code file, and the zoom and page tracking of PDFs.
import { extensionOf } from '../uploads/file-kind.ts';
import type { DocBlock } from './readers/docx.ts';

/** The marker before each list item of a document ("•" or its running number); undefined for other blocks. */
export function listMarkers(blocks: readonly DocBlock[]): (string | undefined)[] {
  let counters: number[] = [];
  return blocks.map((block) => {
    if (block.type !== 'item') {
      // Anything between list items starts every count again.
      counters = [];
      return undefined;
    }
    // A shallower item drops the counts below it; a deeper one leaves those above alone.
    counters = counters.slice(0, block.depth + 1);
    while (counters.length <= block.depth) {
      counters.push(0);
    }
    if (!block.ordered) {
      return '•';
    }
    const next = (counters[block.depth] ?? 0) + 1;
    counters[block.depth] = next;
    return `${String(next)}.`;
  });
}

const LANGUAGES: Readonly<Record<string, string>> = {
  js: 'javascript',
  mjs: 'javascript',
  ts: 'typescript',
  py: 'python',
  rb: 'ruby',
  rs: 'rust',
  kt: 'kotlin',
  sh: 'bash',
  yml: 'yaml',
  htm: 'html',
  cs: 'csharp',
  h: 'c',
  md: 'markdown',
};

/** The language a code file is coloured as, from its extension. */
export function codeLanguage(name: string): string {
  const ext = extensionOf(name);
  return LANGUAGES[ext] ?? ext;
}

/** Most pages drawn of one PDF. */
export const PDF_MAX_PAGES = 50;
/** Room left around a page in the fit modes, in pixels. */
const FIT_MARGIN = 48;
/** Widest a page is drawn when fitted to the width, in pixels. */
const FIT_MAX_WIDTH = 920;
/** The zoom steps of "Zoom in" and "Zoom out". */
export const ZOOM_STEPS = [0.5, 0.67, 0.8, 1, 1.25, 1.5, 2, 3] as const;

/** The zoom that fits the first page's width into the view. */
export function fitWidthZoom(viewWidth: number, pageWidth: number): number {
  return Math.min(viewWidth - FIT_MARGIN, FIT_MAX_WIDTH) / pageWidth;
}

/** The zoom that fits the whole first page into the view. */
export function fitPageZoom(
  viewWidth: number,
  viewHeight: number,
  pageWidth: number,
  pageHeight: number,
): number {
  return Math.min(fitWidthZoom(viewWidth, pageWidth), (viewHeight - FIT_MARGIN) / pageHeight);
}

/** The next step above (or below) the zoom by more than 0.01; the zoom itself at the end. */
export function stepZoom(zoom: number, direction: 'in' | 'out'): number {
  if (direction === 'in') {
    return ZOOM_STEPS.find((step) => step > zoom + 0.01) ?? zoom;
  }
  return [...ZOOM_STEPS].reverse().find((step) => step < zoom - 0.01) ?? zoom;
}

/** The current page (from 1): the last one whose top lies above the middle of the view. */
export function currentPage(pageTops: readonly number[], viewMiddle: number): number {
  let page = 1;
  pageTops.forEach((top, index) => {
    if (top < viewMiddle) {
      page = index + 1;
    }
  });
  return page;
}
