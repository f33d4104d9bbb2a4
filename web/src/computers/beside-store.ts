// The browser view opened beside a bot's chat: from a chat preview, the agent panel or a payment
// the person allows. One at a time for the page; choosing another tab replaces it.
import { useSyncExternalStore } from 'react';
import { botTabs } from './records.ts';
import { refreshComputer, statusStore } from './status-store.ts';

/** The tab shown beside the chat. */
export interface BesideView {
  readonly tabId: string;
  /** Take control of the tab once its screen connects. */
  readonly takeover: boolean;
  /** The view covers the chat instead of sitting beside it. */
  readonly expanded: boolean;
  /** Tells a fresh opening from a re-render, so each opening gets its own screen. */
  readonly opening: number;
}

let current: BesideView | undefined;
let openings = 0;
const listeners = new Set<() => void>();

function publish(next: BesideView | undefined): void {
  current = next;
  for (const listener of [...listeners]) {
    listener();
  }
}

/** Shows a tab beside the chat. */
export function openBeside(tabId: string, takeover: boolean): void {
  openings += 1;
  publish({ tabId, takeover, expanded: false, opening: openings });
}

/** Closes the view beside the chat. */
export function closeBeside(): void {
  publish(undefined);
}

/** Lets the view cover the chat, or sit beside it again. */
export function expandBeside(expanded: boolean): void {
  if (current !== undefined) {
    publish({ ...current, expanded });
  }
}

/** The view beside the chat, if one is open. */
export function useBeside(): BesideView | undefined {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    () => current,
  );
}

/**
 * Opens a bot's newest tab beside the chat with the person in control, as when they allow a
 * payment; with no tab yet there is nothing to show, and the status is only fetched again.
 */
export function takeOverBotTab(workspaceId: string, botId: string): void {
  const status = statusStore(workspaceId).snapshot().status;
  const newest = status?.state === 'running' ? botTabs(status.tabs, botId)[0] : undefined;
  if (newest === undefined) {
    void refreshComputer(workspaceId);
    return;
  }
  openBeside(newest.id, true);
}
