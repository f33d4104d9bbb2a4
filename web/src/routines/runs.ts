// A routine's runs as the Runs tab lists them: the fetched list with the latest run merged in.
import { parseInstant } from './schedule/wording.ts';
import type { Run } from './routine.ts';

/** How long a run took, as "42s" or "3m 05s"; empty when it has not both started and finished. */
export function runDuration(run: Run): string {
  const started = parseInstant(run.startedAt);
  const finished = parseInstant(run.finishedAt);
  if (started === undefined || finished === undefined) {
    return '';
  }
  const seconds = Math.max(0, Math.floor((finished.getTime() - started.getTime()) / 1000));
  if (seconds < 60) {
    return `${String(seconds)}s`;
  }
  return `${String(Math.floor(seconds / 60))}m ${String(seconds % 60).padStart(2, '0')}s`;
}

const createdTime = (run: Run): number => parseInstant(run.createdAt)?.getTime() ?? 0;

/**
 * The fetched runs with the routine's latest run put in (replacing the one with its id), newest
 * first, so the newest run's state stays live while the fetched list does not change.
 */
export function mergedRuns(fetched: readonly Run[], latest: Run | null): readonly Run[] {
  const runs =
    latest === null ? [...fetched] : [...fetched.filter((r) => r.id !== latest.id), latest];
  return runs.sort((a, b) => createdTime(b) - createdTime(a));
}
