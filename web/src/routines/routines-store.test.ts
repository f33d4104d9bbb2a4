import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import type { WireRoutine, WireRoutineChange } from '../lib/api/routines.ts';
import type { WorkspaceFollower } from '../live/following.ts';
import { pageCache } from '../state/cache.ts';
import { nextRunWording } from './schedule/wording.ts';
import { routineFromWire } from './routine.ts';
import { createRoutinesStore, type RoutinesCalls } from './routines-store.ts';
import { wireRoutine } from './testing.ts';

function setup(list: () => Promise<readonly WireRoutine[]>) {
  let follower: WorkspaceFollower = {};
  const update = vi.fn<(id: string, change: WireRoutineChange) => Promise<WireRoutine>>();
  const calls: RoutinesCalls = { list: vi.fn(list), update };
  const unfollow = vi.fn();
  const { value: store, retire } = createRoutinesStore('org1', calls, (org, f) => {
    expect(org).toBe('org1');
    follower = f;
    return unfollow;
  });
  const names = (): string[] => (store.snapshot().data ?? []).map((r) => r.name);
  return { store, retire, calls, update, unfollow, names, hear: () => follower };
}

async function loaded(store: { subscribe: (l: () => void) => () => void }): Promise<void> {
  store.subscribe(() => undefined);
  await vi.waitFor(() => {
    expect(pageCache.read('routines:org1', false)).toBeDefined();
  });
}

beforeEach(() => {
  pageCache.clear();
});

describe('the routines list', () => {
  it('loads once for the workspace and sorts by name as the locale compares them', async () => {
    const { store, calls, names } = setup(() =>
      Promise.resolve([
        wireRoutine({ id: 'a', name: 'zebra report' }),
        wireRoutine({ id: 'b', name: 'Émile check' }),
        wireRoutine({ id: 'c', name: 'apple count' }),
      ]),
    );
    expect(store.snapshot().loaded).toBe(false);
    await loaded(store);
    expect(names()).toEqual(['apple count', 'Émile check', 'zebra report']);
    expect(store.snapshot().loaded).toBe(true);
    expect(calls.list).toHaveBeenCalledTimes(1);
  });

  it('keeps the failure of a load for the screen to show', async () => {
    const { store } = setup(() => Promise.reject(new ApiError('NETWORK', 'offline', 0)));
    store.subscribe(() => undefined);
    await vi.waitFor(() => {
      expect(store.snapshot().error).toBeInstanceOf(ApiError);
    });
    expect(store.snapshot().loaded).toBe(false);
  });

  it('follows change events: a record is put in by id, an id alone leaves the list', async () => {
    const { store, hear, names } = setup(() =>
      Promise.resolve([wireRoutine({ id: 'a', name: 'B' }), wireRoutine({ id: 'b', name: 'C' })]),
    );
    await loaded(store);
    hear().onRoutinesChanged?.({
      type: 'routines_changed',
      org_id: 'org1',
      routine_id: 'b',
      routine: wireRoutine({ id: 'b', name: 'A' }),
    });
    expect(names()).toEqual(['A', 'B']);
    hear().onRoutinesChanged?.({
      type: 'routines_changed',
      org_id: 'org1',
      routine: wireRoutine({ id: 'c', name: 'Z' }),
    });
    expect(names()).toEqual(['A', 'B', 'Z']);
    hear().onRoutinesChanged?.({ type: 'routines_changed', org_id: 'org1', routine_id: 'a' });
    expect(names()).toEqual(['A', 'Z']);
  });

  it('reloads after a resync and stops following once retired', async () => {
    const { store, calls, hear, retire, unfollow } = setup(() => Promise.resolve([]));
    await loaded(store);
    hear().onResync?.();
    await vi.waitFor(() => {
      expect(calls.list).toHaveBeenCalledTimes(2);
    });
    retire();
    expect(unfollow).toHaveBeenCalledOnce();
  });

  it('adds, changes and removes routines the screens report', async () => {
    const { store, names } = setup(() => Promise.resolve([wireRoutine({ id: 'a', name: 'M' })]));
    await loaded(store);
    store.added(routineFromWire(wireRoutine({ id: 'b', name: 'A' })));
    store.changed(routineFromWire(wireRoutine({ id: 'a', name: 'Z' })));
    expect(names()).toEqual(['A', 'Z']);
    store.removed('b');
    expect(names()).toEqual(['Z']);
    expect(pageCache.read('routines:org1', false)).toHaveLength(1);
  });
});

describe('switching a routine on and off', () => {
  const paused = wireRoutine({ enabled: false, paused_reason: 'failures' });
  const now = new Date('2027-03-03T10:00:00Z');
  const first = (store: ReturnType<typeof setup>['store']) => {
    const routine = store.snapshot().data?.[0];
    if (routine === undefined) {
      throw new Error('no routine');
    }
    return routine;
  };

  it('shows the change at once, clears the failures and takes the answer', async () => {
    const { store, update } = setup(() => Promise.resolve([paused]));
    await loaded(store);
    expect(nextRunWording(first(store), now)).toBe('Off · failed 3 times');
    let answer: (routine: WireRoutine) => void = () => undefined;
    update.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const done = store.setEnabled(first(store), true);
    expect(update).toHaveBeenCalledWith('r1', { enabled: true });
    expect(nextRunWording(first(store), now)).toBe('Tomorrow 8:00 AM');
    answer(wireRoutine({ next_run_at: '2027-03-03T12:00:00Z' }));
    expect(await done).toBeUndefined();
    expect(nextRunWording(first(store), now)).toBe('Today 12:00 PM');
  });

  it('puts the previous record back on failure and says why', async () => {
    const { store, update } = setup(() => Promise.resolve([paused]));
    await loaded(store);
    update.mockRejectedValue(
      new ApiError('ROUTINE_INTERVAL_TOO_SHORT', 'Routines run at most every hour.', 400),
    );
    const message = await store.setEnabled(first(store), true);
    expect(message).toMatch(/^Couldn't turn Morning briefing on\. /);
    expect(message).toContain('Routines run at most every hour');
    expect(nextRunWording(first(store), now)).toBe('Off · failed 3 times');
  });

  it('words a failure to switch off', async () => {
    const { store, update } = setup(() => Promise.resolve([wireRoutine()]));
    await loaded(store);
    update.mockRejectedValue(new Error('boom'));
    expect(await store.setEnabled(first(store), false)).toMatch(
      /^Couldn't turn Morning briefing off\. /,
    );
    expect(first(store).enabled).toBe(true);
  });
});
