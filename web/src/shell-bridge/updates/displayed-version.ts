import { useEffect, useState } from 'react';

import { isInsideShell } from '../inside-shell.ts';
import { invoke } from '../invoke.ts';
import { INTERFACE_VERSION, OTA_STATUS } from './updater-commands.ts';

/**
 * The version the interface shows as its own: the interface build's when a bundle serves (it is
 * newer than the application) or outside the shell, otherwise the application's.
 */
export async function displayedVersion(): Promise<string> {
  if (!isInsideShell()) {
    return INTERFACE_VERSION;
  }
  try {
    const status = (await invoke(OTA_STATUS)) as { active?: unknown } | null;
    if (typeof status?.active === 'string') {
      return INTERFACE_VERSION;
    }
    const info = (await invoke('app.info')) as { version?: unknown } | null;
    return typeof info?.version === 'string' ? info.version : INTERFACE_VERSION;
  } catch {
    return INTERFACE_VERSION;
  }
}

/** The displayed version, starting from the interface build's until the shell answers. */
export function useDisplayedVersion(): string {
  const [version, setVersion] = useState(INTERFACE_VERSION);
  useEffect(() => {
    let live = true;
    void displayedVersion().then((answer) => {
      if (live) {
        setVersion(answer);
      }
    });
    return () => {
      live = false;
    };
  }, []);
  return version;
}
