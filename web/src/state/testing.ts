// Helpers for tests of persisted state: a key-value storage kept in memory.
import type { KeyValueStorage } from './storage.ts';

/** A key-value storage kept in a map, with the map exposed. */
export function memoryStorage(entries: Record<string, string> = {}): KeyValueStorage & {
  readonly map: Map<string, string>;
} {
  const map = new Map(Object.entries(entries));
  return {
    map,
    read: (key) => map.get(key) ?? null,
    write: (key, value) => {
      map.set(key, value);
    },
    remove: (key) => {
      map.delete(key);
    },
    keys: () => [...map.keys()],
  };
}
