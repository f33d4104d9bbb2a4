import { useCallback, useEffect, useState } from 'react';

/** Whole seconds from now until the deadline, rounded up, never below zero. */
export function secondsLeft(deadlineMs: number, nowMs: number): number {
  return Math.max(0, Math.ceil((deadlineMs - nowMs) / 1000));
}

/** A running countdown: the seconds left and a way to start it again. */
export interface Countdown {
  readonly seconds: number;
  readonly restart: (seconds: number) => void;
}

/**
 * Counts down from `initialSeconds`, re-rendering once a second until it reaches zero. It keeps
 * a deadline rather than a tally, so a late timer or a sleeping computer does not stretch it.
 */
export function useCountdown(initialSeconds: number): Countdown {
  const [deadline, setDeadline] = useState(() => Date.now() + initialSeconds * 1000);
  const [seconds, setSeconds] = useState(() => Math.max(0, Math.ceil(initialSeconds)));

  useEffect(() => {
    if (secondsLeft(deadline, Date.now()) === 0) {
      return undefined;
    }
    const timer = setInterval(() => {
      const left = secondsLeft(deadline, Date.now());
      setSeconds(left);
      if (left === 0) {
        clearInterval(timer);
      }
    }, 1000);
    return () => {
      clearInterval(timer);
    };
  }, [deadline]);

  const restart = useCallback((next: number) => {
    setDeadline(Date.now() + next * 1000);
    setSeconds(Math.max(0, Math.ceil(next)));
  }, []);

  return { seconds, restart };
}
