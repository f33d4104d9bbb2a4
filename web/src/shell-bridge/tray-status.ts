import { useEffect } from 'react';
import { isInsideShell } from './inside-shell.ts';
import { invoke } from './invoke.ts';

/** The attention status the tray icon shows. */
export type TrayStatus = 'needs-you' | 'working' | 'idle';

/** Sends a status to the tray icon; does nothing in a plain browser and ignores failures. */
export function sendTrayStatus(status: TrayStatus): void {
  if (!isInsideShell()) {
    return;
  }
  invoke('set_tray_status', { status }).catch(() => {
    // A tray that cannot change keeps its last icon; there is nothing useful to tell the person.
  });
}

/**
 * Keeps the tray icon on the given status while the calling screen is mounted: the old value is
 * cleared to idle before each new one, and again when the screen goes away.
 */
export function useTrayStatus(status: TrayStatus): void {
  useEffect(() => {
    sendTrayStatus(status);
    return () => {
      sendTrayStatus('idle');
    };
  }, [status]);
}
