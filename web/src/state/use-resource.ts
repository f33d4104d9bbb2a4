import { useCallback, useEffect, useRef, useState } from 'react';
import { pageCache } from './cache.ts';

/** What a screen sees of one cached resource. */
export interface Resource<T> {
  /** The data for the current key, possibly from an earlier load. */
  readonly data: T | undefined;
  /** The last failure for the current key, when its last attempt failed. */
  readonly error: unknown;
  /** True while the current key's attempt has not settled. */
  readonly loading: boolean;
  /** Loads again, without sharing a request already in flight. */
  readonly reload: () => void;
  /** Replaces the data with the updater's result and caches it. */
  readonly setData: (updater: (current: T | undefined) => T | undefined) => void;
}

interface ResourceState<T> {
  readonly key: string | undefined;
  readonly data: T | undefined;
  readonly error: unknown;
  readonly loading: boolean;
}

function cached(key: string | undefined, persisted: boolean): unknown {
  return key === undefined ? undefined : pageCache.read(key, persisted);
}

/**
 * Loads a resource through the page-wide cache: cached data first, then the fresh load. Screens
 * mounting with the same key share the first request. With no key nothing is loaded.
 */
export function useResource<T>(
  key: string | undefined,
  fetch: () => Promise<T>,
  persisted = false,
): Resource<T> {
  const [state, setState] = useState<ResourceState<T>>(() => ({
    key,
    data: cached(key, persisted) as T | undefined,
    error: undefined,
    loading: key !== undefined,
  }));
  const fetchRef = useRef(fetch);
  // Each attempt takes a number; only the latest one may settle the state.
  const attempt = useRef(0);

  useEffect(() => {
    fetchRef.current = fetch;
  });

  const load = useCallback(
    (shared: boolean) => {
      if (key === undefined) {
        return;
      }
      attempt.current += 1;
      const id = attempt.current;
      const request = shared ? pageCache.singleFlight(key, fetchRef.current) : fetchRef.current();
      request.then(
        (data) => {
          if (attempt.current !== id) {
            return;
          }
          pageCache.write(key, data, persisted);
          setState({ key, data, error: undefined, loading: false });
        },
        (error: unknown) => {
          if (attempt.current !== id) {
            return;
          }
          setState((previous) => ({
            key,
            data: previous.key === key ? previous.data : (cached(key, persisted) as T | undefined),
            error,
            loading: false,
          }));
        },
      );
    },
    [key, persisted],
  );

  useEffect(() => {
    load(true);
    return () => {
      // Results of this key's attempts are dropped once the key changes or the screen goes.
      attempt.current += 1;
    };
  }, [load]);

  const current = state.key === key;
  const data = current ? state.data : (cached(key, persisted) as T | undefined);

  const reload = useCallback(() => {
    if (key === undefined) {
      return;
    }
    setState((previous) =>
      previous.key === key
        ? { ...previous, error: undefined, loading: true }
        : { key, data: cached(key, persisted) as T | undefined, error: undefined, loading: true },
    );
    load(false);
  }, [key, persisted, load]);

  const setData = useCallback(
    (updater: (value: T | undefined) => T | undefined) => {
      if (key === undefined) {
        return;
      }
      const next = updater(data);
      pageCache.write(key, next, persisted);
      setState((previous) => ({
        key,
        data: next,
        error: previous.key === key ? previous.error : undefined,
        loading: previous.key === key ? previous.loading : true,
      }));
    },
    [key, persisted, data],
  );

  if (key === undefined) {
    return { data: undefined, error: undefined, loading: false, reload, setData };
  }
  return {
    data,
    error: current ? state.error : undefined,
    loading: current ? state.loading : true,
    reload,
    setData,
  };
}
