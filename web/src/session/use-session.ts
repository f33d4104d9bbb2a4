import { useSyncExternalStore } from 'react';
import { sessionStore } from './session.ts';
import type { EndReason, SessionRecord } from './store.ts';

/** What a screen sees of the session. */
export interface SessionView {
  readonly session: SessionRecord | undefined;
  readonly endReason: EndReason | undefined;
  readonly loaded: boolean;
}

// Snapshots must be stable between changes, so one view is kept per store state.
let cached: SessionView | undefined;
function snapshot(): SessionView {
  const session = sessionStore.get();
  const endReason = sessionStore.getEnd();
  const loaded = sessionStore.loaded();
  if (
    cached === undefined ||
    cached.session !== session ||
    cached.endReason !== endReason ||
    cached.loaded !== loaded
  ) {
    cached = { session, endReason, loaded };
  }
  return cached;
}

/** The current session, re-rendering the caller whenever it is stored or ends. */
export function useSession(): SessionView {
  return useSyncExternalStore(sessionStore.subscribe, snapshot, snapshot);
}
