// How the person's pointer and keys over a shown screen become the input events the computer
// takes: positions scaled to its fixed viewport, modifier bits, and the key and text rules.

/** The remote screen's size in pixels. */
export const SCREEN_WIDTH = 1280;
export const SCREEN_HEIGHT = 800;

/** The least time between two pointer moves sent, in milliseconds. */
export const MOVE_INTERVAL_MS = 50;

/** The modifier keys held during an event. */
export interface Modifiers {
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
}

/** Where the screen is drawn on the page. */
export interface ShownRect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/** A pointer event as far as the mapping needs it. */
export interface PointerLike extends Modifiers {
  readonly clientX: number;
  readonly clientY: number;
}

/** A mouse button event as far as the mapping needs it. */
export interface ButtonLike extends PointerLike {
  readonly button: number;
  /** The browser's click count. */
  readonly detail: number;
}

/** A wheel event as far as the mapping needs it. */
export interface WheelLike extends PointerLike {
  readonly deltaX: number;
  readonly deltaY: number;
}

/** A key event as far as the mapping needs it. */
export interface KeyLike extends Modifiers {
  readonly key: string;
  readonly code: string;
  readonly keyCode: number;
}

/** One input event as the screen socket carries it. */
export type ScreenInput =
  | {
      readonly type: 'mouse';
      readonly action: 'down' | 'up';
      readonly x: number;
      readonly y: number;
      readonly button: 'left' | 'middle' | 'right';
      readonly clicks: number;
      readonly modifiers: number;
    }
  | {
      readonly type: 'mouse';
      readonly action: 'move';
      readonly x: number;
      readonly y: number;
      readonly modifiers: number;
    }
  | {
      readonly type: 'wheel';
      readonly x: number;
      readonly y: number;
      readonly dx: number;
      readonly dy: number;
      readonly modifiers: number;
    }
  | {
      readonly type: 'key';
      readonly action: 'down';
      readonly key: string;
      readonly code: string;
      readonly key_code: number;
      readonly text: string;
      readonly modifiers: number;
    }
  | {
      readonly type: 'key';
      readonly action: 'up';
      readonly key: string;
      readonly code: string;
      readonly key_code: number;
      readonly modifiers: number;
    }
  | { readonly type: 'text'; readonly text: string };

/** The modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8. */
export function modifierBits(event: Modifiers): number {
  return (
    (event.altKey ? 1 : 0) +
    (event.ctrlKey ? 2 : 0) +
    (event.metaKey ? 4 : 0) +
    (event.shiftKey ? 8 : 0)
  );
}

function scale(offset: number, shown: number, full: number): number {
  if (shown <= 0) {
    return 0;
  }
  // The screen takes only points inside it, so the far edge maps onto its last pixel.
  return Math.min(full - 1, Math.max(0, Math.round((offset / shown) * full)));
}

/** The pointer's position on the remote screen. */
export function screenPoint(event: PointerLike, rect: ShownRect): { x: number; y: number } {
  return {
    x: scale(event.clientX - rect.left, rect.width, SCREEN_WIDTH),
    y: scale(event.clientY - rect.top, rect.height, SCREEN_HEIGHT),
  };
}

const BUTTONS = ['left', 'middle', 'right'] as const;

/** A button going down or up, or undefined for a button the screen has no name for. */
export function mouseButtonInput(
  action: 'down' | 'up',
  event: ButtonLike,
  rect: ShownRect,
): ScreenInput | undefined {
  const button = BUTTONS[event.button];
  if (button === undefined) {
    return undefined;
  }
  return {
    type: 'mouse',
    action,
    ...screenPoint(event, rect),
    button,
    clicks: Math.max(1, event.detail),
    modifiers: modifierBits(event),
  };
}

/** A pointer move. */
export function mouseMoveInput(event: PointerLike, rect: ShownRect): ScreenInput {
  return {
    type: 'mouse',
    action: 'move',
    ...screenPoint(event, rect),
    modifiers: modifierBits(event),
  };
}

/** A wheel turn, with the deltas as the browser reports them. */
export function wheelInput(event: WheelLike, rect: ShownRect): ScreenInput {
  return {
    type: 'wheel',
    ...screenPoint(event, rect),
    dx: event.deltaX,
    dy: event.deltaY,
    modifiers: modifierBits(event),
  };
}

/** Whether a key press is the paste shortcut, which the paste event carries instead. */
export function isPasteKey(event: KeyLike): boolean {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'v';
}

// What a key types: its character when it is one typed without Ctrl or Meta, a carriage return
// for Enter, else nothing.
function typedText(event: KeyLike): string {
  if (event.key === 'Enter') {
    return '\r';
  }
  if (event.ctrlKey || event.metaKey) {
    return '';
  }
  return /^.$/u.test(event.key) ? event.key : '';
}

/** A key going down, or undefined for the paste shortcut. */
export function keyDownInput(event: KeyLike): ScreenInput | undefined {
  if (isPasteKey(event)) {
    return undefined;
  }
  return {
    type: 'key',
    action: 'down',
    key: event.key,
    code: event.code,
    key_code: event.keyCode,
    text: typedText(event),
    modifiers: modifierBits(event),
  };
}

/** A key going up; sent for every key, the paste shortcut too. */
export function keyUpInput(event: KeyLike): ScreenInput {
  return {
    type: 'key',
    action: 'up',
    key: event.key,
    code: event.code,
    key_code: event.keyCode,
    modifiers: modifierBits(event),
  };
}

/** Pasted text. */
export function textInput(text: string): ScreenInput {
  return { type: 'text', text };
}

/** Whether a pointer move at `now` may be sent, the last one sent having gone at `last`. */
export function moveDue(last: number, now: number): boolean {
  return now - last >= MOVE_INTERVAL_MS;
}
