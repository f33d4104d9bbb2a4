import { isInsideShell } from './inside-shell.ts';
import { invoke } from './invoke.ts';

/**
 * Opens a link in the system browser and reports whether that worked. Failures are only logged;
 * callers decide whether to show the link so the person can open it themselves.
 */
export async function openLink(url: string): Promise<boolean> {
  if (!isInsideShell()) {
    // With noopener the browser returns no window handle, so there is nothing further to check.
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  }
  try {
    await invoke('open_external', { url });
    return true;
  } catch (error) {
    console.warn('open_external failed', error);
  }
  try {
    await invoke('opener.open_url', { url });
    return true;
  } catch (error) {
    console.warn('opener failed', error);
    return false;
  }
}
