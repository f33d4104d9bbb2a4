import { describe, expect, it } from 'vitest';
import { memoryStorage } from './testing.ts';
import { CACHE_PREFIX, createCache } from './cache.ts';
import { readWorkspaceChoice, WORKSPACE_KEY, writeWorkspaceChoice } from './workspace-choice.ts';

describe('cache', () => {
  it('reads persisted entries from storage, memory-only entries never', () => {
    const storage = memoryStorage({
      [`${CACHE_PREFIX}agents:o1`]: '[{"id":"a1"}]',
      [`${CACHE_PREFIX}broken`]: '{',
    });
    const cache = createCache(storage);
    expect(cache.read('agents:o1', false)).toBeUndefined();
    expect(cache.read('agents:o1', true)).toEqual([{ id: 'a1' }]);
    // Once in memory, every use of the key shares it.
    expect(cache.read('agents:o1', false)).toEqual([{ id: 'a1' }]);
    expect(cache.read('broken', true)).toBeUndefined();
  });

  it('writes storage only for persisted keys; an absent value forgets memory only', () => {
    const storage = memoryStorage();
    const cache = createCache(storage);
    cache.write('routines:o1', [1], false);
    cache.write('ai-models', ['m'], true);
    expect([...storage.map.keys()]).toEqual([`${CACHE_PREFIX}ai-models`]);
    cache.write('ai-models', undefined, true);
    expect(storage.map.get(`${CACHE_PREFIX}ai-models`)).toBe('["m"]');
  });

  it('shares a request in flight and forgets it once settled', async () => {
    const cache = createCache(memoryStorage());
    let calls = 0;
    const fetch = () => Promise.resolve(++calls);
    const [a, b] = await Promise.all([
      cache.singleFlight('k', fetch),
      cache.singleFlight('k', fetch),
    ]);
    expect([a, b, calls]).toEqual([1, 1, 1]);
    await expect(cache.singleFlight('k', fetch)).resolves.toBe(2);
  });

  it('forgets a failed request so the next load tries again', async () => {
    const cache = createCache(memoryStorage());
    await expect(
      cache.singleFlight('k', () => Promise.reject(new Error('down'))),
    ).rejects.toThrow();
    await expect(cache.singleFlight('k', () => Promise.resolve('up'))).resolves.toBe('up');
  });

  it('clear removes every cache entry from storage and leaves other keys', () => {
    const storage = memoryStorage({
      'korvi.session': '{}',
      [`${CACHE_PREFIX}workspaces:u1`]: '[]',
      [`${CACHE_PREFIX}agents:o1`]: '[]',
      'korvi.uiSounds': 'off',
      [`${CACHE_PREFIX}ai-models`]: '[]',
    });
    const cache = createCache(storage);
    cache.write('me:u1', {}, false);
    cache.clear();
    expect([...storage.map.keys()]).toEqual(['korvi.session', 'korvi.uiSounds']);
    expect(cache.read('me:u1', false)).toBeUndefined();
  });
});

describe('workspace choice', () => {
  it.each<[string, string | undefined, string | undefined]>([
    ['the same person', JSON.stringify({ userId: 'u1', orgId: 'o1' }), 'o1'],
    ['another person', JSON.stringify({ userId: 'u2', orgId: 'o1' }), undefined],
    ['unreadable text', 'o1', undefined],
    ['nothing stored', undefined, undefined],
  ])('is read back for %s', (_case, text, orgId) => {
    const storage = memoryStorage(text === undefined ? {} : { [WORKSPACE_KEY]: text });
    expect(readWorkspaceChoice('u1', storage)).toBe(orgId);
  });

  it('replaces the previous choice', () => {
    const storage = memoryStorage();
    writeWorkspaceChoice('u2', 'o2', storage);
    writeWorkspaceChoice('u1', 'o1', storage);
    expect(storage.map.get(WORKSPACE_KEY)).toBe('{"userId":"u1","orgId":"o1"}');
  });
});
