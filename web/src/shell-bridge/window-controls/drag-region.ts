import { isInsideShell } from '../inside-shell.ts';
import { invoke } from '../invoke.ts';

/** The attribute that marks an element as a handle for moving the window. */
export const DRAG_REGION_ATTRIBUTE = 'data-korvi-drag-region';

// Presses on these keep their own meaning even inside a drag region.
const INTERACTIVE = [
  'a[href]',
  'button',
  'input',
  'select',
  'textarea',
  'label',
  'summary',
  'iframe',
  '[contenteditable]:not([contenteditable="false"])',
  '[role="button"]',
  '[role="link"]',
  '[role="menuitem"]',
  '[role="tab"]',
  '[role="checkbox"]',
  '[role="switch"]',
  '[role="option"]',
  '[role="slider"]',
  '[role="textbox"]',
  '[tabindex]:not([tabindex="-1"])',
  '[data-korvi-no-drag]',
].join(', ');

/**
 * Whether a press should move the window: the primary button, inside a drag region, and not on
 * an interactive element that sits within that region.
 */
export function startsWindowDrag(event: MouseEvent): boolean {
  if (event.button !== 0 || !(event.target instanceof Element)) {
    return false;
  }
  const region = event.target.closest(`[${DRAG_REGION_ATTRIBUTE}]`);
  if (region === null) {
    return false;
  }
  const interactive = event.target.closest(INTERACTIVE);
  return interactive === null || !region.contains(interactive);
}

/**
 * Lets presses on drag regions move the window, for the whole document. Does nothing in a plain
 * browser. Returns the function that stops it.
 */
export function startDragRegions(doc: Document = document): () => void {
  if (!isInsideShell()) {
    return () => undefined;
  }
  const onPress = (event: MouseEvent): void => {
    if (!startsWindowDrag(event)) {
      return;
    }
    // Keeps the press from starting a text selection under the pointer.
    event.preventDefault();
    invoke('window.start_dragging').catch(() => {
      // A window that cannot be moved just stays put.
    });
  };
  doc.addEventListener('mousedown', onPress);
  return () => {
    doc.removeEventListener('mousedown', onPress);
  };
}
