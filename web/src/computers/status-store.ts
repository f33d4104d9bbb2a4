// The workspace computer's status, shared by every view of the main window: fetched at once and
// every few seconds while anything watches it, and given up for good when the service has no
// computers at all.
import { useSyncExternalStore } from 'react';
import { answer } from '../lib/api/answer.ts';
import { computerApi } from '../lib/api/computer.ts';
import { errorCode } from '../lib/api/errors.ts';
import { rememberComputerBase } from './computer-base.ts';
import { statusDecoder, type ComputerStatus } from './records.ts';

/** How often the main window fetches the status. */
export const STATUS_POLL_MS = 4000;

/** The error code of a service without computers. */
export const COMPUTER_UNAVAILABLE = 'COMPUTER_UNAVAILABLE';

/** What views read of the status. */
export interface StatusSnapshot {
  /** The last status fetched; undefined before the first. */
  readonly status: ComputerStatus | undefined;
  /** True once the service said it has no computers; polling has stopped then. */
  readonly unavailable: boolean;
}

/** What the store needs from the page; tests hand in their own. */
export interface StatusDeps {
  readonly fetch: () => Promise<ComputerStatus>;
  /** Calls back every `ms`; returns the way to stop. */
  readonly every: (ms: number, tick: () => void) => () => void;
  /** Whether the window is hidden, when ticks are skipped. */
  readonly hidden: () => boolean;
}

/** The result of one fetch: its failure, if any. */
export type ReloadResult = { readonly ok: true } | { readonly ok: false; readonly error: unknown };

/** One workspace's computer status. */
export interface StatusStore {
  readonly snapshot: () => StatusSnapshot;
  /** The first subscriber starts the polling and the last one stops it. */
  readonly subscribe: (listener: () => void) => () => void;
  /** Fetches now; a failure keeps the last status. */
  readonly reload: () => Promise<ReloadResult>;
}

/** Makes a status store over its dependencies. */
export function createStatusStore(deps: StatusDeps): StatusStore {
  let state: StatusSnapshot = { status: undefined, unavailable: false };
  const listeners = new Set<() => void>();
  let stopTicks: (() => void) | undefined;
  let attempt = 0;

  const publish = (next: StatusSnapshot): void => {
    state = next;
    for (const listener of [...listeners]) {
      listener();
    }
  };

  const halt = (): void => {
    stopTicks?.();
    stopTicks = undefined;
  };

  const reload = async (): Promise<ReloadResult> => {
    if (state.unavailable) {
      return { ok: true };
    }
    attempt += 1;
    const id = attempt;
    try {
      const status = await deps.fetch();
      if (id === attempt) {
        rememberComputerBase(status.socketUrl);
        publish({ status, unavailable: false });
      }
      return { ok: true };
    } catch (error: unknown) {
      if (errorCode(error) === COMPUTER_UNAVAILABLE) {
        // Answers still on their way must not bring a status back.
        attempt += 1;
        halt();
        publish({ ...state, unavailable: true });
      }
      return { ok: false, error };
    }
  };

  return {
    snapshot: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      if (stopTicks === undefined && !state.unavailable) {
        stopTicks = deps.every(STATUS_POLL_MS, () => {
          if (!deps.hidden()) {
            void reload();
          }
        });
        void reload();
      }
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) {
          halt();
        }
      };
    },
    reload,
  };
}

const stores = new Map<string, StatusStore>();

/** The page's status store of a workspace's computer. */
export function statusStore(workspaceId: string): StatusStore {
  let store = stores.get(workspaceId);
  if (store === undefined) {
    store = createStatusStore({
      fetch: () => answer(statusDecoder, computerApi.status(workspaceId)),
      every: (ms, tick) => {
        const timer = window.setInterval(tick, ms);
        return () => {
          window.clearInterval(timer);
        };
      },
      hidden: () => document.visibilityState === 'hidden',
    });
    stores.set(workspaceId, store);
  }
  return store;
}

/** The computer status of a workspace, polled while the calling view is mounted. */
export function useComputerStatus(workspaceId: string): StatusSnapshot {
  const store = statusStore(workspaceId);
  return useSyncExternalStore(store.subscribe, store.snapshot);
}

/** Fetches a workspace's computer status again now. */
export function refreshComputer(workspaceId: string): Promise<ReloadResult> {
  return statusStore(workspaceId).reload();
}
