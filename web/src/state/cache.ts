// The page-wide cache of API results: one copy and one first load per key for every screen.
import { localStore, parseJson, type KeyValueStorage } from './storage.ts';

/** Storage keys of persisted cache entries begin with this. */
export const CACHE_PREFIX = 'korvi.cache:';

/** The page-wide cache of loaded resources. */
export interface ResourceCache {
  /** The data for a key, from memory, or for a persisted key from storage; undefined when none. */
  readonly read: (key: string, persisted: boolean) => unknown;
  /** Stores data for a key (and in storage when persisted); undefined forgets the memory entry. */
  readonly write: (key: string, value: unknown, persisted: boolean) => void;
  /** The request in flight for the key, or a new one started with the fetch. */
  readonly singleFlight: <T>(key: string, fetch: () => Promise<T>) => Promise<T>;
  /** Forgets everything, persisted entries included. */
  readonly clear: () => void;
}

/** Makes a cache over a storage; the page has one, `pageCache`. */
export function createCache(storage: KeyValueStorage): ResourceCache {
  const memory = new Map<string, unknown>();
  const inFlight = new Map<string, Promise<unknown>>();
  return {
    read: (key, persisted) => {
      if (memory.has(key)) {
        return memory.get(key);
      }
      if (!persisted) {
        return undefined;
      }
      const stored = parseJson(storage.read(CACHE_PREFIX + key));
      if (stored !== undefined) {
        memory.set(key, stored);
      }
      return stored;
    },
    write: (key, value, persisted) => {
      if (value === undefined) {
        memory.delete(key);
        return;
      }
      memory.set(key, value);
      if (persisted) {
        storage.write(CACHE_PREFIX + key, JSON.stringify(value));
      }
    },
    singleFlight: <T>(key: string, fetch: () => Promise<T>): Promise<T> => {
      const running = inFlight.get(key);
      if (running !== undefined) {
        return running as Promise<T>;
      }
      const started = fetch().finally(() => {
        if (inFlight.get(key) === started) {
          inFlight.delete(key);
        }
      });
      inFlight.set(key, started);
      return started;
    },
    clear: () => {
      memory.clear();
      inFlight.clear();
      // From the last index to the first, so removals never shift a key not yet visited.
      for (const key of storage.keys().reverse()) {
        if (key.startsWith(CACHE_PREFIX)) {
          storage.remove(key);
        }
      }
    },
  };
}

/** The cache every screen of the page shares. */
export const pageCache: ResourceCache = createCache(localStore);
