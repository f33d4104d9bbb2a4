// The session: who is signed in and with which tokens, kept across restarts.
import type { SignInAnswer } from '../lib/api/auth.ts';
import { parseJson } from '../state/storage.ts';

/** Storage key of the session record. */
export const SESSION_KEY = 'korvi.session';

/** The sign-in answer as stored, with the moment its access token stops working. */
export interface SessionRecord extends SignInAnswer {
  /** Milliseconds since the epoch; 0 when an older record lacked it, which reads as expired. */
  readonly expires_at: number;
}

/** Why the last session ended. */
export type EndReason = 'expired' | 'signed-out';

/** Where the session record is kept; reading may take a while with some stores. */
export interface SessionStorageAdapter {
  readonly read: (key: string) => string | null | Promise<string | null>;
  readonly write: (key: string, value: string) => void;
  readonly remove: (key: string) => void;
}

/** The session store: the one owner of the session. */
export interface SessionStore {
  /** The current session, if any. */
  readonly get: () => SessionRecord | undefined;
  /** Whether the stored record has been read. */
  readonly loaded: () => boolean;
  /** Settles once the stored record has been read. */
  readonly ready: Promise<void>;
  /** Why the last session ended, until a new one is stored. */
  readonly getEnd: () => EndReason | undefined;
  /** Stores a new session from a sign-in or renewal answer. */
  readonly save: (answer: SignInAnswer) => void;
  /** Ends the session for a reason. */
  readonly end: (reason: EndReason) => void;
  /** Calls the listener after every save and end; answers the function that stops it. */
  readonly subscribe: (listener: () => void) => () => void;
}

/** What the store needs from the page around it. */
export interface SessionStoreOptions {
  readonly storage: SessionStorageAdapter;
  /** Forgets everything that belongs to whoever was signed in: caches and socket clients. */
  readonly reset: () => void;
  readonly now?: () => number;
}

/** A stored text made into a session record; missing or unreadable text gives none. */
export function parseSessionRecord(text: string | null): SessionRecord | undefined {
  const parsed = parseJson(text);
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) {
    return undefined;
  }
  const record = parsed as Record<string, unknown>;
  const expiresAt = typeof record.expires_at === 'number' ? record.expires_at : 0;
  return { ...(record as unknown as SignInAnswer), expires_at: expiresAt };
}

/** Makes the session store and starts reading the stored record. */
export function createSessionStore(options: SessionStoreOptions): SessionStore {
  const { storage, reset } = options;
  const now = options.now ?? Date.now;
  const listeners = new Set<() => void>();
  let session: SessionRecord | undefined;
  let endReason: EndReason | undefined;
  let loaded = false;
  // Once the page itself saved or ended a session, a late read of the old record is stale.
  let decided = false;

  const notify = (): void => {
    for (const listener of [...listeners]) {
      listener();
    }
  };

  const adopt = (text: string | null): void => {
    if (!decided) {
      session = parseSessionRecord(text);
    }
    loaded = true;
  };

  let ready = Promise.resolve();
  try {
    const text = storage.read(SESSION_KEY);
    if (typeof text === 'string' || text === null) {
      adopt(text);
    } else {
      // A late read changes what screens show, so they hear of it like any other change.
      ready = text.then(
        (late) => {
          adopt(late);
          notify();
        },
        () => {
          adopt(null);
          notify();
        },
      );
    }
  } catch {
    adopt(null);
  }

  return {
    get: () => session,
    loaded: () => loaded,
    ready,
    getEnd: () => endReason,
    save: (answer) => {
      if (session === undefined) {
        reset();
      }
      session = { ...answer, expires_at: now() + answer.expires_in * 1000 };
      endReason = undefined;
      decided = true;
      try {
        storage.write(SESSION_KEY, JSON.stringify(session));
      } catch {
        // The session still works for the life of the page.
      }
      notify();
    },
    end: (reason) => {
      if (session === undefined && loaded) {
        return;
      }
      session = undefined;
      endReason = reason;
      decided = true;
      reset();
      try {
        storage.remove(SESSION_KEY);
      } catch {
        // Nothing to do: the record is gone from memory, which is what the page reads.
      }
      notify();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}
