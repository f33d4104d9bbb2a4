// Helpers for session tests: a storage in memory and sign-in answers.
import type { SignInAnswer } from '../lib/api/auth.ts';
import type { KeyValueStorage } from '../state/storage.ts';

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

/** A sign-in answer whose tokens carry the given label. */
export function signInAnswer(label: string, expiresIn = 900): SignInAnswer {
  return {
    access_token: `access-${label}`,
    refresh_token: `refresh-${label}`,
    expires_in: expiresIn,
    token_type: 'Bearer',
    user: { id: `user-${label}`, email: `${label}@korvi.test`, created_at: '2025-01-01T00:00:00Z' },
  };
}
