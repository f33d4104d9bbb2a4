import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import type { Resource } from '../state/use-resource.ts';
import { Button } from '../ui/Button.tsx';
import { Notice } from '../ui/Notice.tsx';
import { RUN_STATUS, type Routine, type Run } from './routine.ts';
import { mergedRuns, runDuration } from './runs.ts';
import { parseInstant, relativeTime } from './schedule/wording.ts';

/** How long a run may take, in minutes, as the empty list tells the person. */
const RUN_MINUTES = 5;

/** Props of {@link RoutineRuns}. */
export interface RoutineRunsProps {
  readonly routine: Routine;
  /** The fetched runs, loaded once when the panel opened. */
  readonly runs: Resource<readonly Run[]>;
  /** Shows where a run that has started begins in the routine's activity. */
  readonly onShowInActivity?: (run: Run) => void;
}

/** A routine's Runs tab: each run with its state, when it ran, how long, and its summary. */
export function RoutineRuns({ routine, runs, onShowInActivity }: RoutineRunsProps) {
  const [openId, setOpenId] = useState<string | undefined>(undefined);
  if (runs.data === undefined) {
    if (runs.error === undefined) {
      return <p className="korvi-routines-muted">Loading runs…</p>;
    }
    return (
      <div className="korvi-routines-failed">
        <Notice tone="problem">{errorMessage(runs.error)}</Notice>
        <Button onClick={runs.reload}>Try again</Button>
      </div>
    );
  }
  const list = mergedRuns(runs.data, routine.lastRun);
  if (list.length === 0) {
    return (
      <div className="korvi-routines-empty">
        <h3>No runs yet</h3>
        <p>
          Each run is listed here once it starts, with how it went. A run can take up to{' '}
          {RUN_MINUTES} minutes.
        </p>
      </div>
    );
  }
  const now = new Date();
  return (
    <ul className="korvi-routine-runs">
      {list.map((run) => {
        const { label, tone } = RUN_STATUS[run.status];
        const at = parseInstant(run.startedAt) ?? parseInstant(run.createdAt);
        const details = [
          at === undefined ? '' : relativeTime(at, now, routine.timezone),
          run.trigger === 'manual' ? 'Run now' : '',
          runDuration(run),
        ].filter((part) => part !== '');
        const opened = openId === run.id;
        return (
          <li key={run.id}>
            <button
              type="button"
              className="korvi-routine-run"
              aria-expanded={opened}
              onClick={() => {
                setOpenId(opened ? undefined : run.id);
              }}
            >
              <span className={`korvi-routine-run-tag korvi-routines-tone-${tone}`}>{label}</span>
              <span className="korvi-routines-muted">{details.join(' · ')}</span>
              {run.summary !== undefined && (
                <span
                  className={
                    opened ? 'korvi-routine-run-summary-open' : 'korvi-routine-run-summary'
                  }
                >
                  {run.summary}
                </span>
              )}
            </button>
            {opened && run.startedAt !== undefined && onShowInActivity !== undefined && (
              <Button
                variant="link"
                onClick={() => {
                  onShowInActivity(run);
                }}
              >
                Show in activity
              </Button>
            )}
          </li>
        );
      })}
    </ul>
  );
}
