// The words a bot's thinking line shows while nothing of its reply has arrived yet.

/** How often the thinking line is redrawn. */
export const THINKING_TICK_MS = 1000;

const STAGES: readonly (readonly [number, string])[] = [
  [45_000, 'Taking a little longer'],
  [20_000, 'Still on it'],
  [8_000, 'Working it out'],
  [0, 'Thinking'],
];

const SHOW_TIME_FROM_MS = 3_000;

/** "12s" under a minute, "2m 05s" from a minute on. */
export function elapsedText(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  if (seconds < 60) {
    return `${String(seconds)}s`;
  }
  const rest = seconds % 60;
  return `${String(Math.floor(seconds / 60))}m ${String(rest).padStart(2, '0')}s`;
}

/** The thinking line after `elapsed` milliseconds: a stage, then the time from 3 seconds on. */
export function thinkingLabel(elapsed: number): string {
  const ms = Math.max(0, elapsed);
  const stage = STAGES.find(([from]) => ms >= from)?.[1] ?? 'Thinking';
  return ms < SHOW_TIME_FROM_MS ? stage : `${stage} · ${elapsedText(ms)}`;
}
