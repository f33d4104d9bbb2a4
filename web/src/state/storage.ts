// Key-value storage that never throws: a full, blocked or missing store reads as empty and
// swallows writes, so the interface keeps working from memory.

/** A key-value store of texts, as the interface's persisted keys need it. */
export interface KeyValueStorage {
  /** The text under a key, or null when there is none or it cannot be read. */
  readonly read: (key: string) => string | null;
  readonly write: (key: string, value: string) => void;
  readonly remove: (key: string) => void;
  /** Every key present now, in index order. */
  readonly keys: () => string[];
}

/** Storage over a Web Storage object, looked up on each use so tests and sandboxes can swap it. */
export function webStorage(lookup: () => Storage | undefined): KeyValueStorage {
  const attempt = <T>(fallback: T, work: (storage: Storage) => T): T => {
    try {
      const storage = lookup();
      return storage === undefined ? fallback : work(storage);
    } catch {
      return fallback;
    }
  };
  return {
    read: (key) => attempt(null, (storage) => storage.getItem(key)),
    write: (key, value) => {
      attempt(undefined, (storage) => {
        storage.setItem(key, value);
      });
    },
    remove: (key) => {
      attempt(undefined, (storage) => {
        storage.removeItem(key);
      });
    },
    keys: () =>
      attempt([], (storage) => {
        const found: string[] = [];
        for (let index = 0; index < storage.length; index += 1) {
          const key = storage.key(index);
          if (key !== null) {
            found.push(key);
          }
        }
        return found;
      }),
  };
}

/** The page's local storage. */
export const localStore: KeyValueStorage = webStorage(() =>
  typeof window === 'undefined' ? undefined : window.localStorage,
);

/** Reads JSON text, answering undefined for missing or unreadable text. */
export function parseJson(text: string | null): unknown {
  if (text === null) {
    return undefined;
  }
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}
