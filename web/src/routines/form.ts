// The routine editor's record: a new form, its checks and what a create or a change sends.
import type { WireRoutineFields } from '../lib/api/routines.ts';
import type { Routine } from './routine.ts';
import {
  DEFAULT_SCHEDULE,
  normalise,
  sameSchedule,
  scheduleProblem,
  type Schedule,
} from './schedule/schedule.ts';

/** The longest name a routine may have. */
export const NAME_LIMIT = 80;
/** The longest instructions a routine may have. */
export const INSTRUCTIONS_LIMIT = 4000;
/** Below this many characters left, the editor shows the count. */
export const SHOW_LEFT_BELOW = 400;

/** What the editor holds. */
export interface RoutineForm {
  readonly agentId: string | undefined;
  readonly name: string;
  readonly instructions: string;
  readonly schedule: Schedule;
  readonly timezone: string;
  readonly notifyWhenDone: boolean;
}

/** The fields a check can fail on. */
export type FormField = 'bot' | 'name' | 'instructions' | 'schedule' | 'timezone';

/** What is wrong with each field, if anything. */
export type FormProblems = Partial<Record<FormField, string>>;

/** The device's IANA time zone, or "UTC" when the platform names none. */
export function deviceZone(): string {
  const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  return zone === '' ? 'UTC' : zone;
}

/** The platform's time-zone names, or undefined where it cannot list them. */
export function platformZones(): readonly string[] | undefined {
  return typeof Intl.supportedValuesOf === 'function'
    ? Intl.supportedValuesOf('timeZone')
    : undefined;
}

/** A text's length in characters as a person counts them, not in UTF-16 units. */
export function characters(text: string): number {
  return Array.from(text).length;
}

/** A new form: the only bot preselected, the default schedule, the device's zone, notify on. */
export function newForm(botIds: readonly string[], zone: string): RoutineForm {
  return {
    agentId: botIds.length === 1 ? botIds[0] : undefined,
    name: '',
    instructions: '',
    schedule: DEFAULT_SCHEDULE,
    timezone: zone,
    notifyWhenDone: true,
  };
}

/** The form filled from a saved routine. */
export function formOf(routine: Routine): RoutineForm {
  return {
    agentId: routine.agentId,
    name: routine.name,
    instructions: routine.instructions,
    schedule: routine.schedule,
    timezone: routine.timezone,
    notifyWhenDone: routine.notifyWhenDone,
  };
}

/** The checks of every field; `zones` is the platform's list when it has one. */
export function formProblems(
  form: RoutineForm,
  zones: readonly string[] | undefined,
): FormProblems {
  const problems: Record<string, string> = {};
  if (form.agentId === undefined || form.agentId === '') {
    problems.bot = 'Pick the bot that runs it.';
  }
  const name = form.name.trim();
  if (name === '') {
    problems.name = 'Give it a name.';
  } else if (characters(name) > NAME_LIMIT) {
    problems.name = `Keep the name under ${String(NAME_LIMIT)} characters.`;
  }
  const instructions = form.instructions.trim();
  if (instructions === '') {
    problems.instructions = 'Say what the bot should do each time.';
  } else if (characters(instructions) > INSTRUCTIONS_LIMIT) {
    problems.instructions = `Keep it under ${String(INSTRUCTIONS_LIMIT)} characters.`;
  }
  const schedule = scheduleProblem(form.schedule);
  if (schedule !== undefined) {
    problems.schedule = schedule;
  }
  const zone = form.timezone.trim();
  if (zone === '') {
    problems.timezone = 'Pick a time zone.';
  } else if (zones !== undefined && zone !== 'UTC' && !zones.includes(zone)) {
    problems.timezone = 'Pick a time zone from the list.';
  }
  return problems;
}

/** What a create sends of a form that passed its checks. */
export function createFields(form: RoutineForm, zone: string): WireRoutineFields {
  const timezone = form.timezone.trim();
  return {
    agent_id: form.agentId ?? '',
    name: form.name.trim(),
    instructions: form.instructions.trim(),
    schedule: normalise(form.schedule),
    timezone: timezone === '' ? zone : timezone,
    notify_when_done: form.notifyWhenDone,
  };
}

/** Only the fields of the form that differ from the saved routine, as a change sends them. */
export function changedFields(saved: Routine, form: RoutineForm): Partial<WireRoutineFields> {
  const fields: { -readonly [K in keyof WireRoutineFields]?: WireRoutineFields[K] } = {};
  if (form.agentId !== undefined && form.agentId !== saved.agentId) {
    fields.agent_id = form.agentId;
  }
  if (form.name.trim() !== saved.name.trim()) {
    fields.name = form.name.trim();
  }
  if (form.instructions.trim() !== saved.instructions.trim()) {
    fields.instructions = form.instructions.trim();
  }
  if (!sameSchedule(form.schedule, saved.schedule)) {
    fields.schedule = normalise(form.schedule);
  }
  if (form.timezone.trim() !== saved.timezone) {
    fields.timezone = form.timezone.trim();
  }
  if (form.notifyWhenDone !== saved.notifyWhenDone) {
    fields.notify_when_done = form.notifyWhenDone;
  }
  return fields;
}
