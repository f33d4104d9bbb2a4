// A routine and its runs as the screens read them, made from the service's records.
import type { RunStatus, WireRoutine, WireRun } from '../lib/api/routines.ts';
import { fromWire, type Schedule } from './schedule/schedule.ts';
import { parseInstant, relativeTime } from './schedule/wording.ts';

/** A run of a routine. */
export interface Run {
  readonly id: string;
  readonly status: RunStatus;
  /** "manual" for a run started with "Run now". */
  readonly trigger: string;
  readonly createdAt: string;
  readonly startedAt: string | undefined;
  readonly finishedAt: string | undefined;
  readonly summary: string | undefined;
  readonly turnId: string | undefined;
}

/** A routine. */
export interface Routine {
  readonly id: string;
  readonly agentId: string;
  readonly name: string;
  readonly instructions: string;
  readonly schedule: Schedule;
  readonly timezone: string;
  readonly notifyWhenDone: boolean;
  readonly enabled: boolean;
  /** Set when the service switched the routine off after failed runs. */
  readonly pausedReason: 'failures' | null;
  readonly nextRunAt: string | null;
  readonly lastRun: Run | null;
  /** True when a bot set the routine up in a chat. */
  readonly createdByBot: boolean;
}

/** Reads a run from the wire. */
export function runFromWire(wire: WireRun): Run {
  return {
    id: wire.id,
    status: wire.status,
    trigger: wire.trigger,
    createdAt: wire.created_at,
    startedAt: wire.started_at,
    finishedAt: wire.finished_at,
    summary: wire.summary,
    turnId: wire.turn_id,
  };
}

/** Reads a routine from the wire. */
export function routineFromWire(wire: WireRoutine): Routine {
  return {
    id: wire.id,
    agentId: wire.agent_id,
    name: wire.name,
    instructions: wire.instructions,
    schedule: fromWire(wire.schedule),
    timezone: wire.timezone,
    notifyWhenDone: wire.notify_when_done,
    enabled: wire.enabled,
    pausedReason: wire.paused_reason,
    nextRunAt: wire.next_run_at,
    lastRun: wire.last_run === null ? null : runFromWire(wire.last_run),
    createdByBot: wire.created_by === 'bot',
  };
}

/** The colour family a run's state is drawn in. */
export type RunTone = 'working' | 'needs-you' | 'stuck' | 'neutral';

/** Each run state's label and tone. */
export const RUN_STATUS: Readonly<Record<RunStatus, { label: string; tone: RunTone }>> = {
  queued: { label: 'Starting…', tone: 'working' },
  running: { label: 'Running now…', tone: 'working' },
  waiting: { label: 'Waiting for you', tone: 'needs-you' },
  done: { label: 'Done', tone: 'working' },
  failed: { label: 'Failed', tone: 'stuck' },
  stopped: { label: 'Stopped', tone: 'neutral' },
  skipped: { label: 'Skipped', tone: 'neutral' },
};

/** Whether a run is still under way. */
export function isActive(run: Run | null | undefined): boolean {
  return run?.status === 'queued' || run?.status === 'running' || run?.status === 'waiting';
}

/** What the "Last run" of a routine says. */
export function lastRunWording(routine: Routine, now: Date): string {
  const run = routine.lastRun;
  if (run === null) {
    return 'Never ran';
  }
  const { label } = RUN_STATUS[run.status];
  if (isActive(run)) {
    return label;
  }
  const at =
    parseInstant(run.finishedAt) ?? parseInstant(run.startedAt) ?? parseInstant(run.createdAt);
  return at === undefined ? label : `${label} · ${relativeTime(at, now, routine.timezone)}`;
}
