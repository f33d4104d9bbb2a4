// Records for the routines tests, written as the service sends them.
import type { WireRoutine, WireRun } from '../lib/api/routines.ts';

/** A run with only the fields every run has; fields may be added or overridden. */
export function bareRun(fields: Partial<WireRun> = {}): WireRun {
  return {
    id: 'run-1',
    status: 'queued',
    trigger: 'schedule',
    created_at: '2027-03-03T08:00:00Z',
    ...fields,
  };
}

/** A finished run; fields may be overridden. */
export function wireRun(fields: Partial<WireRun> = {}): WireRun {
  return bareRun({
    status: 'done',
    started_at: '2027-03-03T08:00:02Z',
    finished_at: '2027-03-03T08:01:00Z',
    summary: 'Sent the summary.',
    turn_id: 'turn-1',
    ...fields,
  });
}

/** An enabled weekday routine of bot "b1"; fields may be overridden. */
export function wireRoutine(fields: Partial<WireRoutine> = {}): WireRoutine {
  return {
    id: 'r1',
    agent_id: 'b1',
    name: 'Morning briefing',
    instructions: 'Check my calendar.',
    schedule: { frequency: 'weekdays', time: '08:00' },
    timezone: 'UTC',
    notify_when_done: true,
    enabled: true,
    paused_reason: null,
    next_run_at: '2027-03-04T08:00:00Z',
    last_run: null,
    created_by: '',
    ...fields,
  };
}
