import { describe, expect, it, vi } from 'vitest';
import { createSessionStore, SESSION_KEY } from './store.ts';
import { memoryStorage, signInAnswer } from './testing.ts';

describe('session store', () => {
  it.each<[string, string | undefined, number | undefined]>([
    ['no record', undefined, undefined],
    ['text that is not JSON', '{not json', undefined],
    ['JSON that is not an object', '"text"', undefined],
    ['a record without expires_at reads as expired', JSON.stringify(signInAnswer('a')), 0],
    ['a record with expires_at', JSON.stringify({ ...signInAnswer('a'), expires_at: 42 }), 42],
  ])('reads %s', (_case, text, expiresAt) => {
    const storage = memoryStorage(text === undefined ? {} : { [SESSION_KEY]: text });
    const store = createSessionStore({ storage, reset: () => undefined });
    expect(store.loaded()).toBe(true);
    expect(store.get()?.expires_at).toBe(expiresAt);
  });

  it('resets on a fresh sign-in and on an end, but not on a renewal', () => {
    const reset = vi.fn();
    const listener = vi.fn();
    const store = createSessionStore({ storage: memoryStorage(), reset, now: () => 1000 });
    store.subscribe(listener);
    store.save(signInAnswer('a'));
    expect(reset).toHaveBeenCalledTimes(1);
    store.save(signInAnswer('b'));
    expect(reset).toHaveBeenCalledTimes(1);
    store.end('signed-out');
    expect(reset).toHaveBeenCalledTimes(2);
    expect(listener).toHaveBeenCalledTimes(3);
    // Ending again with no session changes nothing.
    store.end('expired');
    expect(store.getEnd()).toBe('signed-out');
    expect(listener).toHaveBeenCalledTimes(3);
  });

  it('clears the end reason when a new session is stored', () => {
    const store = createSessionStore({ storage: memoryStorage(), reset: () => undefined });
    store.save(signInAnswer('a'));
    store.end('expired');
    expect(store.getEnd()).toBe('expired');
    store.save(signInAnswer('b'));
    expect(store.getEnd()).toBeUndefined();
  });

  it('keeps working when storage refuses writes', () => {
    const storage = {
      read: () => null,
      write: () => {
        throw new Error('quota');
      },
      remove: () => {
        throw new Error('blocked');
      },
    };
    const store = createSessionStore({ storage, reset: () => undefined });
    store.save(signInAnswer('a'));
    expect(store.get()?.access_token).toBe('access-a');
    store.end('signed-out');
    expect(store.get()).toBeUndefined();
  });

  it('ignores a slow read that finishes after the page signed in', async () => {
    let finish: (text: string | null) => void = () => undefined;
    const storage = {
      read: () => new Promise<string | null>((resolve) => (finish = resolve)),
      write: () => undefined,
      remove: () => undefined,
    };
    const store = createSessionStore({ storage, reset: () => undefined });
    expect(store.loaded()).toBe(false);
    store.save(signInAnswer('new'));
    finish(JSON.stringify({ ...signInAnswer('old'), expires_at: 1 }));
    await store.ready;
    expect(store.loaded()).toBe(true);
    expect(store.get()?.access_token).toBe('access-new');
  });
});
