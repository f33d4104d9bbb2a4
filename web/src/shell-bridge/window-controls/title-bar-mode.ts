import type { ShellPlatform } from '../bridge.ts';

/** How the title bar is drawn: no controls, room for the native macOS buttons, or our own buttons. */
export type TitleBarMode = 'none' | 'mac' | 'custom';

/**
 * Picks the title-bar mode. Before the shell has said whether the window has a native frame the
 * window is assumed frameless, which is how it is created.
 */
export function decideTitleBarMode(
  platform: ShellPlatform | undefined,
  decorated: boolean | undefined,
): TitleBarMode {
  if (platform === undefined) {
    return 'none';
  }
  if (decorated === false) {
    return 'custom';
  }
  if (platform === 'macos') {
    return 'mac';
  }
  return decorated === true ? 'none' : 'custom';
}
