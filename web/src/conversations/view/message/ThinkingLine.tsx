import { useEffect, useState } from 'react';
import { THINKING_TICK_MS, thinkingLabel } from './thinking.ts';

/** The status line of a bot that has not said anything yet, redrawn every second. */
export function ThinkingLine({ startedAt }: { readonly startedAt: number | undefined }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => {
      setNow(Date.now());
    }, THINKING_TICK_MS);
    return () => {
      window.clearInterval(timer);
    };
  }, []);
  return <p className="korvi-msg-thinking">{thinkingLabel(now - (startedAt ?? now))}</p>;
}
