import { useEffect, useState } from 'react';

/** The current time, taken again just after each local midnight so day names move on. */
export function useToday(): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const date = new Date(now);
    const midnight = new Date(date.getFullYear(), date.getMonth(), date.getDate() + 1).getTime();
    const timer = window.setTimeout(
      () => {
        setNow(Date.now());
      },
      midnight - Date.now() + 1000,
    );
    return () => {
      window.clearTimeout(timer);
    };
  }, [now]);
  return now;
}
