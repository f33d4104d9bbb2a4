import { afterEach, describe, expect, it, vi } from 'vitest';
import { MAX_TIMEOUT_MS, setLongTimeout } from './long-timeout.ts';

afterEach(() => {
  vi.useRealTimers();
});

const DAY = 86_400_000;

describe('setLongTimeout', () => {
  it.each([
    ['a delay the platform counts', 5_000],
    ['exactly the longest delay', MAX_TIMEOUT_MS],
    ['30 days, past the longest delay', 30 * DAY],
    ['a year', 365 * DAY],
  ])('waits out %s and fires once', (_what, ms) => {
    vi.useFakeTimers();
    const run = vi.fn();
    setLongTimeout(run, ms);
    vi.advanceTimersByTime(ms - 1);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledOnce();
    vi.advanceTimersByTime(ms);
    expect(run).toHaveBeenCalledOnce();
  });

  it('fires a past time at once, and a cancelled one never', () => {
    vi.useFakeTimers();
    const past = vi.fn();
    setLongTimeout(past, -10);
    const cancelled = vi.fn();
    const cancel = setLongTimeout(cancelled, 40 * DAY);
    vi.advanceTimersByTime(30 * DAY);
    cancel();
    vi.advanceTimersByTime(30 * DAY);
    expect(past).toHaveBeenCalledOnce();
    expect(cancelled).not.toHaveBeenCalled();
  });
});
