// Things kept per key for the signed-in person (a workspace's stores, say), each retired and
// forgotten when the session resets, so whoever signs in next starts from nothing.
import { onSessionReset } from './resets.ts';

/** A made object and how to retire it: stop following, drop its lists. */
export interface Retirable<T> {
  readonly value: T;
  readonly retire: () => void;
}

/** One object per key for the current session. */
export interface SessionRegistry<T> {
  /** The object of `key`, made by `make` on first use in this session. */
  readonly get: (key: string, make: () => Retirable<T>) => T;
}

/** A registry whose objects are all retired, then forgotten, on every session reset. */
export function sessionRegistry<T>(): SessionRegistry<T> {
  const entries = new Map<string, Retirable<T>>();
  onSessionReset(() => {
    for (const { retire } of entries.values()) {
      retire();
    }
    entries.clear();
  });
  return {
    get: (key, make) => {
      const existing = entries.get(key);
      if (existing !== undefined) {
        return existing.value;
      }
      const made = make();
      entries.set(key, made);
      return made.value;
    },
  };
}
