// A small observable over one cached resource, shared by every screen of a workspace.
import { pageCache } from '../state/cache.ts';

/** What screens read of a shared resource. */
export interface ListSnapshot<T> {
  readonly data: T | undefined;
  readonly loaded: boolean;
  /** The last load's failure; screens show it only while nothing is loaded. */
  readonly error: unknown;
}

/** A shared resource loaded through the page cache. */
export interface ListStore<T> {
  readonly snapshot: () => ListSnapshot<T>;
  readonly subscribe: (listener: () => void) => () => void;
  /** Loads again; a load started earlier and finishing later is ignored. */
  readonly reload: () => Promise<void>;
  /** Replaces the data (and the cached copy). */
  readonly set: (data: T) => void;
  /**
   * Retires the store when its person's session ends: a load still running is dropped instead of
   * writing the old person's data into the cache cleared for the next one.
   */
  readonly dispose: () => void;
}

/** Makes a store for the cache key; the first subscriber starts the first load. */
export function createListStore<T>(
  key: string,
  fetch: () => Promise<T>,
  persisted: boolean,
): ListStore<T> {
  const cached = pageCache.read(key, persisted) as T | undefined;
  let state: ListSnapshot<T> = { data: cached, loaded: cached !== undefined, error: undefined };
  const listeners = new Set<() => void>();
  let attempt = 0;
  let started = false;
  let disposed = false;
  const publish = (next: ListSnapshot<T>): void => {
    state = next;
    for (const listener of [...listeners]) {
      listener();
    }
  };
  const set = (data: T): void => {
    if (disposed) {
      return;
    }
    pageCache.write(key, data, persisted);
    publish({ data, loaded: true, error: undefined });
  };
  const load = async (shared: boolean): Promise<void> => {
    attempt += 1;
    const id = attempt;
    try {
      const data = await (shared ? pageCache.singleFlight(key, fetch) : fetch());
      if (id === attempt) {
        set(data);
      }
    } catch (error: unknown) {
      if (id === attempt) {
        publish({ ...state, error });
      }
    }
  };
  return {
    snapshot: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      if (!started) {
        started = true;
        void load(true);
      }
      return () => {
        listeners.delete(listener);
      };
    },
    reload: () => load(false),
    set,
    dispose: () => {
      disposed = true;
      attempt += 1;
    },
  };
}

/** Runs `reload` once, `delay` ms after the last of a burst of calls. */
export function burstReloader(reload: () => void, delay = 300): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return () => {
    if (timer !== undefined) {
      clearTimeout(timer);
    }
    timer = setTimeout(() => {
      timer = undefined;
      reload();
    }, delay);
  };
}
