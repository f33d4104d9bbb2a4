import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { pageCache } from './cache.ts';
import { useResource } from './use-resource.ts';

interface Deferred<T> {
  readonly promise: Promise<T>;
  readonly resolve: (value: T) => void;
  readonly reject: (error: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve: (value: T) => void = () => undefined;
  let reject: (error: unknown) => void = () => undefined;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A fetch operation whose every call waits for the test to settle it. */
function scripted<T>() {
  const calls: Deferred<T>[] = [];
  const fetch = (): Promise<T> => {
    const call = deferred<T>();
    calls.push(call);
    return call.promise;
  };
  return { calls, fetch };
}

afterEach(() => {
  pageCache.clear();
});

describe('useResource', () => {
  it('shares the first load between two uses of a key; a reload is not shared', async () => {
    const { calls, fetch } = scripted<string[]>();
    const first = renderHook(() => useResource('routines:o1', fetch));
    const second = renderHook(() => useResource('routines:o1', fetch));
    expect(calls).toHaveLength(1);
    expect(first.result.current.loading).toBe(true);
    await act(async () => {
      calls[0]?.resolve(['r1']);
      await calls[0]?.promise;
    });
    expect(first.result.current).toMatchObject({ data: ['r1'], loading: false });
    expect(second.result.current).toMatchObject({ data: ['r1'], loading: false });

    act(() => {
      second.result.current.reload();
    });
    expect(calls).toHaveLength(2);
    expect(second.result.current).toMatchObject({ data: ['r1'], loading: true });
  });

  it('keeps the old data beside the error when a reload fails', async () => {
    const { calls, fetch } = scripted<string[]>();
    const { result } = renderHook(() => useResource('routines:o1', fetch));
    await act(async () => {
      calls[0]?.resolve(['r1']);
      await calls[0]?.promise;
    });
    const failure = new Error('down');
    act(() => {
      result.current.reload();
    });
    await act(async () => {
      calls[1]?.reject(failure);
      await calls[1]?.promise.catch(() => undefined);
    });
    expect(result.current).toMatchObject({ data: ['r1'], error: failure, loading: false });
  });

  it('switching key shows the other key cached data at once, never the first key data', async () => {
    pageCache.write('agents:o2', ['cached-o2'], false);
    const { calls, fetch } = scripted<string[]>();
    const { result, rerender } = renderHook(({ key }) => useResource(key, fetch), {
      initialProps: { key: 'agents:o1' },
    });
    await act(async () => {
      calls[0]?.resolve(['o1']);
      await calls[0]?.promise;
    });
    rerender({ key: 'agents:o2' });
    expect(result.current).toMatchObject({ data: ['cached-o2'], loading: true });
    rerender({ key: 'agents:o3' });
    expect(result.current).toMatchObject({ data: undefined, loading: true });
    // The o2 answer arrives late and is dropped; o3's is taken.
    await act(async () => {
      calls[1]?.resolve(['o2']);
      calls[2]?.resolve(['o3']);
      await Promise.all([calls[1]?.promise, calls[2]?.promise]);
    });
    expect(result.current).toMatchObject({ data: ['o3'], loading: false });
    expect(pageCache.read('agents:o2', false)).toEqual(['cached-o2']);
  });

  it('loads nothing without a key', () => {
    const { calls, fetch } = scripted<string[]>();
    const { result } = renderHook(() => useResource(undefined, fetch));
    expect(result.current).toMatchObject({ data: undefined, error: undefined, loading: false });
    expect(calls).toHaveLength(0);
  });

  it('setData updates the screen and the persisted cache', async () => {
    const { calls, fetch } = scripted<string[]>();
    const { result } = renderHook(() => useResource('agents:o1', fetch, true));
    await act(async () => {
      calls[0]?.resolve(['a1']);
      await calls[0]?.promise;
    });
    act(() => {
      result.current.setData((current) => [...(current ?? []), 'a2']);
    });
    expect(result.current.data).toEqual(['a1', 'a2']);
    expect(localStorage.getItem('korvi.cache:agents:o1')).toBe('["a1","a2"]');
    await waitFor(() => {
      expect(result.current.loading).toBe(false);
    });
  });
});
