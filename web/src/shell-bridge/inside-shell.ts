import { shellBridge, type ShellPlatform } from './bridge.ts';

/** True when the page runs inside the desktop shell rather than a plain browser. */
export function isInsideShell(): boolean {
  return shellBridge() !== undefined;
}

/** The shell's operating system, or undefined in a plain browser. */
export function shellPlatform(): ShellPlatform | undefined {
  return shellBridge()?.platform;
}
