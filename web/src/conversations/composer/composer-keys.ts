// What Escape does, in the message box and elsewhere in the window.

/** What the composer's state looks like when Escape is pressed in its box. */
export interface BoxState {
  readonly replying: boolean;
  readonly editing: boolean;
  readonly streaming: boolean;
}

/** The one thing an Escape in the box does. */
export type BoxEscape = 'cancel-reply' | 'cancel-edit' | 'stop' | 'nothing';

/** Escape in the box undoes the nearest thing first: the quote, then the edit, then the reply. */
export function boxEscape({ replying, editing, streaming }: BoxState): BoxEscape {
  if (replying) {
    return 'cancel-reply';
  }
  if (editing) {
    return 'cancel-edit';
  }
  return streaming ? 'stop' : 'nothing';
}

// Places where Escape already means something else (closing, leaving a field).
const OWN_ESCAPE =
  'input, textarea, select, [role="dialog"], [role="alertdialog"], [role="toolbar"]';

/** True when a key event's target is a field, or sits in a dialog or a toolbar. */
export function insideOwnEscape(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(OWN_ESCAPE) !== null;
}

/** Whether an Escape elsewhere in the window stops the streaming reply. */
export function windowEscapeStops(
  target: EventTarget | null,
  selectedText: string,
  streaming: boolean,
): boolean {
  return streaming && selectedText === '' && !insideOwnEscape(target);
}

// Places where a paste belongs to what has the focus.
const OWN_PASTE =
  'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="dialog"], [role="alertdialog"]';

/** True when a paste at `target` belongs to a field or a dialog rather than to the composer. */
export function insideOwnPaste(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(OWN_PASTE) !== null;
}
