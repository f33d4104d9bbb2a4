import { useEffect, useState } from 'react';
import { invoke } from '../invoke.ts';

/** Whether the window is maximized, re-read from the shell after every resize while enabled. */
export function useMaximized(enabled: boolean): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    if (!enabled) {
      return undefined;
    }
    let mounted = true;
    let latest = 0;
    const read = (): void => {
      // Only the newest answer counts; earlier reads may settle after it.
      const ticket = ++latest;
      invoke('window.is_maximized').then(
        (answer) => {
          if (mounted && ticket === latest && typeof answer === 'boolean') {
            setMaximized(answer);
          }
        },
        () => {
          // The label keeps its last state; the next resize asks again.
        },
      );
    };
    read();
    window.addEventListener('resize', read);
    return () => {
      mounted = false;
      window.removeEventListener('resize', read);
    };
  }, [enabled]);
  return maximized;
}
