// The time of day for texts like "5m" ago, moving on every so often while a screen shows.
import { useEffect, useState } from 'react';

/** Milliseconds since the epoch, refreshed every `everyMs`. */
export function useClock(everyMs = 30_000): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => {
      setNow(Date.now());
    }, everyMs);
    return () => {
      window.clearInterval(timer);
    };
  }, [everyMs]);
  return now;
}
