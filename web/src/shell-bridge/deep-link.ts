import { isInsideShell } from './inside-shell.ts';
import { invoke, listen } from './invoke.ts';

/** The shell event that announces links opened while the application runs. */
export const NEW_URL_EVENT = 'deep-link://new-url';

function isLinkList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}

/**
 * The links that started the application. Empty in a plain browser, when there were none, or
 * when the shell could not say.
 */
export async function getCurrentLinks(): Promise<string[]> {
  if (!isInsideShell()) {
    return [];
  }
  try {
    const links = await invoke('deep_link.get_current');
    return isLinkList(links) ? links : [];
  } catch {
    return [];
  }
}

/**
 * Calls back with each batch of links opened while the application runs and returns the
 * function that stops listening. Payloads that are not lists of link texts are dropped.
 */
export function onOpenUrl(cb: (links: string[]) => void): () => void {
  return listen(NEW_URL_EVENT, (payload) => {
    if (isLinkList(payload)) {
      cb(payload);
    }
  });
}
