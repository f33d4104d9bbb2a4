import { useClock } from '../../use-clock.ts';
import { THINKING_TICK_MS, thinkingLabel } from './thinking.ts';

/** The status line of a bot that has not said anything yet, redrawn every second. */
export function ThinkingLine({ startedAt }: { readonly startedAt: number | undefined }) {
  const now = useClock(THINKING_TICK_MS);
  return <p className="korvi-msg-thinking">{thinkingLabel(now - (startedAt ?? now))}</p>;
}
