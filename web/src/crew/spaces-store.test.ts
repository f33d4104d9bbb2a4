import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pinsApi } from '../lib/api/pins.ts';
import { pageCache } from '../state/cache.ts';
import { spacesStore } from './spaces-store.ts';
import type { WirePin } from './wire.ts';

vi.mock('../lib/api/pins.ts', () => ({
  pinsApi: { list: vi.fn(), add: vi.fn(), order: vi.fn(), remove: vi.fn() },
}));
vi.mock('../lib/api/departments.ts', () => ({
  departmentsApi: { list: vi.fn(() => Promise.resolve({ departments: [], can_manage: true })) },
}));
vi.mock('../lib/api/groups.ts', () => ({ groupsApi: { list: vi.fn(() => Promise.resolve([])) } }));

const three: WirePin[] = ['x', 'y', 'z'].map((id, position) => ({ kind: 'bot', id, position }));
const ids = (org: string) => (spacesStore(org).pins.snapshot().data ?? []).map((p) => p.id);

describe('pin order', () => {
  beforeEach(() => {
    pageCache.clear();
    vi.mocked(pinsApi.list).mockResolvedValue(three);
  });

  it('shows the new order at once and takes the answer', async () => {
    const store = spacesStore('org-ok');
    store.pins.set(three);
    let release: (v: WirePin[]) => void = () => undefined;
    vi.mocked(pinsApi.order).mockReturnValue(new Promise((r) => (release = r)));
    const done = store.movePin(0, 2);
    expect(ids('org-ok')).toEqual(['y', 'z', 'x']);
    expect(vi.mocked(pinsApi.order).mock.calls[0]?.[1]).toEqual([
      { kind: 'bot', id: 'y' },
      { kind: 'bot', id: 'z' },
      { kind: 'bot', id: 'x' },
    ]);
    release([{ kind: 'bot', id: 'z', position: 0 }]);
    expect(await done).toBe(true);
    expect(ids('org-ok')).toEqual(['z']);
  });

  it('restores the previous order when the request fails', async () => {
    const store = spacesStore('org-offline');
    store.pins.set(three);
    vi.mocked(pinsApi.order).mockRejectedValue(new Error('offline'));
    expect(await store.movePin(2, 0)).toBe(false);
    expect(ids('org-offline')).toEqual(['x', 'y', 'z']);
  });

  it('leaves the pins unchanged when pinning fails', async () => {
    const store = spacesStore('org-pin');
    store.pins.set(three);
    vi.mocked(pinsApi.add).mockRejectedValue(new Error('nope'));
    expect(await store.pin('bot', 'w')).toBe(false);
    expect(ids('org-pin')).toEqual(['x', 'y', 'z']);
  });
});
