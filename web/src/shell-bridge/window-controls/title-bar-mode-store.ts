import { useSyncExternalStore } from 'react';
import { shellPlatform } from '../inside-shell.ts';
import { invoke } from '../invoke.ts';
import { decideTitleBarMode, type TitleBarMode } from './title-bar-mode.ts';

/** The current title-bar mode with change notification, for useSyncExternalStore. */
export interface TitleBarModeStore {
  readonly getSnapshot: () => TitleBarMode;
  readonly subscribe: (listener: () => void) => () => void;
}

/** Decides the mode now and again once the shell says whether the window is decorated. */
export function createTitleBarModeStore(): TitleBarModeStore {
  const platform = shellPlatform();
  let mode = decideTitleBarMode(platform, undefined);
  const listeners = new Set<() => void>();
  if (platform !== undefined) {
    invoke('window.is_decorated').then(
      (decorated) => {
        if (typeof decorated !== 'boolean') {
          return;
        }
        const next = decideTitleBarMode(platform, decorated);
        if (next !== mode) {
          mode = next;
          for (const listener of listeners) {
            listener();
          }
        }
      },
      () => {
        // Without an answer the first decision stands; it matches how the window is created.
      },
    );
  }
  return {
    getSnapshot: () => mode,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

let shared: TitleBarModeStore | undefined;

/** The page's one title-bar mode store, made on first use. */
export function titleBarModeStore(): TitleBarModeStore {
  shared ??= createTitleBarModeStore();
  return shared;
}

/** Drops the page's store so the next use decides afresh, as after loading in another shell. */
export function forgetTitleBarModeStore(): void {
  shared = undefined;
}

/** The page's title-bar mode; re-renders when the shell's answer changes it. */
export function useTitleBarMode(store: TitleBarModeStore = titleBarModeStore()): TitleBarMode {
  return useSyncExternalStore(store.subscribe, store.getSnapshot);
}
