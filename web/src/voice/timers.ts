// The clock and timers a voice session runs on, passed in so that its rules can be driven by a
// test clock.

/** A running timer; undefined stands for none. */
export type TimerHandle = ReturnType<typeof setTimeout> | undefined;

/** Time and timers. */
export interface Timers {
  readonly now: () => number;
  /** Runs `run` once after `ms`. */
  readonly after: (ms: number, run: () => void) => TimerHandle;
  /** Runs `run` every `ms`. */
  readonly every: (ms: number, run: () => void) => TimerHandle;
  /** Cancels a timer of either kind; a spent handle or none is ignored. */
  readonly clear: (handle: TimerHandle) => void;
}

/** The page's own clock and timers. */
export const pageTimers: Timers = {
  now: () => Date.now(),
  after: (ms, run) => setTimeout(run, ms),
  every: (ms, run) => setInterval(run, ms),
  clear: (handle) => {
    // Timeouts and intervals share one pool of handles, so either call cancels either kind.
    clearTimeout(handle);
    clearInterval(handle);
  },
};
