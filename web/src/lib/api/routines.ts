// Standing jobs of the bots.
import {
  array,
  bool,
  int,
  map,
  nullable,
  object,
  oneOf,
  optional,
  str,
  type Decoder,
  type DecodedType,
} from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** How often a routine runs, in the order the presets are offered. */
export const FREQUENCIES = ['daily', 'weekdays', 'weekly', 'monthly', 'hourly', 'once'] as const;

/** One of the schedule presets. */
export type Frequency = (typeof FREQUENCIES)[number];

/** A schedule as the service sends and takes it; only the fields of its frequency count. */
export interface WireSchedule {
  readonly frequency: Frequency;
  /** "HH:MM", 24-hour, in the routine's time zone. */
  readonly time: string;
  /** Day numbers, 0 = Sunday to 6 = Saturday. */
  readonly weekdays?: readonly number[] | undefined;
  /** 1 to 31, or -1 for the last day of the month. */
  readonly day_of_month?: number | undefined;
  readonly every_hours?: number | undefined;
  /** "HH:MM" when an hourly schedule stops each day. */
  readonly until?: string | undefined;
  /** "YYYY-MM-DD" for a schedule that runs once. */
  readonly date?: string | undefined;
}

/** Where a run stands; a run is active while queued, running or waiting. */
export const RUN_STATUSES = [
  'queued',
  'running',
  'waiting',
  'done',
  'failed',
  'stopped',
  'skipped',
] as const;

/** One of the run states. */
export type RunStatus = (typeof RUN_STATUSES)[number];

/** A field that may be absent or null; both read as null, as the service omits or nulls them. */
function orNull<T>(decoder: Decoder<T>): Decoder<T | null> {
  return map(optional(nullable(decoder)), (value) => value ?? null);
}

/** A field that may be absent or null; both read as absent. */
function maybe<T>(decoder: Decoder<T>) {
  return optional(map(nullable(decoder), (value) => value ?? undefined));
}

// Fields of other frequencies may come back null; they read as absent.
const wireSchedule: Decoder<WireSchedule> = object({
  frequency: oneOf(...FREQUENCIES),
  time: str,
  weekdays: maybe(array(int)),
  day_of_month: maybe(int),
  every_hours: maybe(int),
  until: maybe(str),
  date: maybe(str),
});

/** Reads one run of a routine. */
export const wireRun = object({
  id: str,
  status: oneOf(...RUN_STATUSES),
  trigger: map(optional(str), (value) => value ?? ''),
  created_at: str,
  started_at: optional(str),
  finished_at: optional(str),
  summary: optional(str),
  turn_id: optional(str),
});

/** A run of a routine. */
export type WireRun = DecodedType<typeof wireRun>;

/** Reads a routine record. */
export const wireRoutine = object({
  id: str,
  agent_id: str,
  name: str,
  instructions: str,
  schedule: wireSchedule,
  timezone: str,
  notify_when_done: bool,
  enabled: bool,
  // Only failures are a reason the client tells apart; any other reads as none.
  paused_reason: map(orNull(str), (value) => (value === 'failures' ? value : null)),
  next_run_at: orNull(str),
  last_run: orNull(wireRun),
  created_by: map(optional(str), (value) => value ?? ''),
});

/** A routine as the service keeps it. */
export type WireRoutine = DecodedType<typeof wireRoutine>;

/** The editable fields of a routine, as a create sends them all and a change sends some. */
export interface WireRoutineFields {
  readonly agent_id: string;
  readonly name: string;
  readonly instructions: string;
  readonly schedule: WireSchedule;
  readonly timezone: string;
  readonly notify_when_done: boolean;
}

/** What a change sends: some of the fields, or the switch alone. */
export type WireRoutineChange = Partial<WireRoutineFields> | { readonly enabled: boolean };

const routine = (id: string): string => `/api/v1/routines/${s(id)}`;

/** Routines and their runs. */
export const routinesApi = {
  /** The workspace's routines. */
  list: (org: string) => answer(array(wireRoutine), api.get('/api/v1/routines', { org_id: org })),
  /** One routine. */
  get: (id: string) => answer(wireRoutine, api.get(routine(id))),
  /** Makes a routine. */
  create: (org: string, fields: WireRoutineFields) =>
    answer(wireRoutine, api.post('/api/v1/routines', { org_id: org, ...fields })),
  /** Changes a routine. */
  update: (id: string, change: WireRoutineChange) =>
    answer(wireRoutine, api.patch(routine(id), change)),
  /** Deletes a routine. */
  remove: (id: string) => api.delete(routine(id)),
  /** Runs a routine now. */
  runNow: (id: string) => answer(wireRun, api.post(`${routine(id)}/run`)),
  /** Stops a running routine. */
  stop: (id: string) => api.post(`${routine(id)}/stop`),
  /** The latest runs. */
  runs: (id: string, limit = 20) =>
    answer(array(wireRun), api.get(`${routine(id)}/runs`, { limit: String(limit) })),
};
