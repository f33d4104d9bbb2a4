// The routines of a workspace as a screen reads them.
import { useSyncExternalStore } from 'react';
import type { Routine } from './routine.ts';
import { routinesStore, type RoutinesStore } from './routines-store.ts';

/** What a screen reads of a workspace's routines. */
export interface Routines {
  readonly list: readonly Routine[];
  readonly loaded: boolean;
  /** The failure of the last load, shown only while nothing is loaded. */
  readonly error: unknown;
  readonly store: RoutinesStore;
}

const NONE: readonly Routine[] = [];

/** The workspace's routines as they are now; the first use starts loading them. */
export function useRoutines(org: string): Routines {
  const store = routinesStore(org);
  const snap = useSyncExternalStore(store.subscribe, store.snapshot);
  return {
    list: snap.data ?? NONE,
    loaded: snap.loaded,
    error: snap.loaded ? undefined : snap.error,
    store,
  };
}
