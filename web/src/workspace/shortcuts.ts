// Keyboard shortcuts of the workspace screen: matching presses and writing their labels.

/** A shortcut: the primary modifier, optionally Shift, and one letter. */
export interface Shortcut {
  readonly letter: string;
  readonly shift: boolean;
}

/** The palette's shortcut. */
export const PALETTE_SHORTCUT: Shortcut = { letter: 'K', shift: false };

/** The shortcut that pauses or resumes every bot. */
export const PAUSE_SHORTCUT: Shortcut = { letter: 'P', shift: true };

/** The parts of a key press that matching reads. */
export interface KeyPress {
  readonly key: string;
  readonly code: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  readonly repeat: boolean;
}

const APPLE = /mac|iphone|ipad|ipod/i;

/** Whether the platform name, or the user-agent text when there is no name, is Apple's. */
export function isApplePlatform(platform: string | undefined, userAgent: string): boolean {
  return APPLE.test(platform !== undefined && platform !== '' ? platform : userAgent);
}

/** Whether this page runs on an Apple platform. */
export function pageIsApple(): boolean {
  const withHints = navigator as Navigator & { userAgentData?: { platform?: string } };
  return isApplePlatform(
    withHints.userAgentData?.platform ?? navigator.platform,
    navigator.userAgent,
  );
}

/**
 * Whether a press triggers the shortcut: not an auto-repeat, the primary modifier (Command on
 * Apple platforms, Ctrl elsewhere) down, Alt up, Shift exactly as asked, and the letter given by
 * the key in any case or by the physical key code.
 */
export function matches(press: KeyPress, shortcut: Shortcut, apple: boolean): boolean {
  if (press.repeat || press.altKey) {
    return false;
  }
  const primary = apple ? press.metaKey : press.ctrlKey;
  if (!primary || press.shiftKey !== shortcut.shift) {
    return false;
  }
  const letter = shortcut.letter.toUpperCase();
  return press.key.toUpperCase() === letter || press.code === `Key${letter}`;
}

/** The label that names a shortcut on the platform. */
export function shortcutLabel(shortcut: Shortcut, apple: boolean): string {
  const letter = shortcut.letter.toUpperCase();
  if (apple) {
    return `⌘${shortcut.shift ? '⇧' : ''}${letter}`;
  }
  return `Ctrl+${shortcut.shift ? 'Shift+' : ''}${letter}`;
}
