import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import type { ComputerStatus } from './records.ts';
import { createStatusStore, STATUS_POLL_MS, type StatusDeps } from './status-store.ts';

const running: ComputerStatus = { state: 'running', tabs: [], socketUrl: undefined };

function harness(answers: (() => Promise<ComputerStatus>)[]) {
  let tick: (() => void) | undefined;
  let hidden = false;
  const stop = vi.fn();
  const fetch = vi.fn(() => (answers.shift() ?? (() => Promise.resolve(running)))());
  const deps: StatusDeps = {
    fetch,
    every: (ms, run) => {
      expect(ms).toBe(STATUS_POLL_MS);
      tick = run;
      return stop;
    },
    hidden: () => hidden,
  };
  const store = createStatusStore(deps);
  return {
    store,
    fetch,
    stop,
    tick: async () => {
      tick?.();
      await Promise.resolve();
      await Promise.resolve();
    },
    hide: (value: boolean) => {
      hidden = value;
    },
  };
}

describe('the computer status', () => {
  it('fetches at once, polls while watched, skips hidden ticks and keeps the last status on failure', async () => {
    const h = harness([
      () => Promise.resolve(running),
      () => Promise.reject(new ApiError('NETWORK', 'offline', 0)),
    ]);
    const unsubscribe = h.store.subscribe(() => undefined);
    await vi.waitFor(() => {
      expect(h.store.snapshot().status).toEqual(running);
    });
    await h.tick();
    h.hide(true);
    await h.tick();
    expect(h.fetch).toHaveBeenCalledTimes(2);
    expect(h.store.snapshot()).toEqual({ status: running, unavailable: false });
    unsubscribe();
    expect(h.stop).toHaveBeenCalled();
  });

  it('stops for good when the service has no computers', async () => {
    const h = harness([() => Promise.reject(new ApiError('COMPUTER_UNAVAILABLE', 'none', 503))]);
    const unsubscribe = h.store.subscribe(() => undefined);
    await vi.waitFor(() => {
      expect(h.store.snapshot().unavailable).toBe(true);
    });
    expect(h.stop).toHaveBeenCalled();
    unsubscribe();
    h.store.subscribe(() => undefined);
    await h.store.reload();
    expect(h.fetch).toHaveBeenCalledTimes(1);
  });
});
