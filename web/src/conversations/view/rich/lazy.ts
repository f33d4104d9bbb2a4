import { useEffect, useState } from 'react';

/** A module fetched on first use and shared by every component that asks for it. */
export interface LazyModule<T> {
  /** The module when it has loaded, else undefined. */
  readonly current: () => T | undefined;
  /** Starts the load (once) and resolves with the module. */
  readonly load: () => Promise<T>;
}

/** Wraps a dynamic import so that it runs once; a failed load may be tried again later. */
export function lazyModule<T>(importer: () => Promise<T>): LazyModule<T> {
  let value: T | undefined;
  let pending: Promise<T> | undefined;
  return {
    current: () => value,
    load: () => {
      pending ??= importer().then(
        (module) => {
          value = module;
          return module;
        },
        (error: unknown) => {
          pending = undefined;
          throw error;
        },
      );
      return pending;
    },
  };
}

/** The module once it has loaded; asking for it starts the load. Undefined while loading or failed. */
export function useLazyModule<T>(module: LazyModule<T>, wanted = true): T | undefined {
  const [loaded, setLoaded] = useState<T | undefined>(module.current);
  useEffect(() => {
    if (!wanted || loaded !== undefined) {
      return;
    }
    let alive = true;
    module.load().then(
      (value) => {
        if (alive) {
          setLoaded(() => value);
        }
      },
      (error: unknown) => {
        console.warn('[reply] a drawing library failed to load:', error);
      },
    );
    return () => {
      alive = false;
    };
  }, [module, wanted, loaded]);
  return loaded;
}
