// The contract with the native shell: the object it places on the page's global scope.

/** The operating systems the desktop shell runs on. */
export type ShellPlatform = 'linux' | 'windows' | 'macos';

/** The frozen object the desktop shell places on the page's global scope. */
export interface KorviBridge {
  /** Runs a native command; rejects with an Error carrying the shell's plain error text. */
  readonly invoke: (cmd: string, args: object) => Promise<unknown>;
  /** Subscribes to a shell event and returns the function that unsubscribes. */
  readonly listen: (event: string, cb: (payload: unknown) => void) => () => void;
  /** The operating system the shell runs on. */
  readonly platform: ShellPlatform;
}

declare global {
  interface Window {
    /** Present only when the page runs inside the desktop shell. */
    __KORVI__?: KorviBridge;
  }
}

/** The shell's bridge, or undefined in a plain browser. */
export function shellBridge(): KorviBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__KORVI__;
}
