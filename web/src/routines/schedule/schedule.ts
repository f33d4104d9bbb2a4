// The schedule of a routine: its record in the editor, normalisation and checks.
import type { Frequency, WireSchedule } from '../../lib/api/routines.ts';

export { FREQUENCIES, type Frequency, type WireSchedule } from '../../lib/api/routines.ts';

/** The label of each preset, in the order they are offered. */
export const FREQUENCY_LABELS: Readonly<Record<Frequency, string>> = {
  daily: 'Every day',
  weekdays: 'Weekdays',
  weekly: 'Weekly',
  monthly: 'Monthly',
  hourly: 'Every few hours',
  once: 'Once',
};

/** A schedule as the editor holds it; fields of earlier frequencies may linger until saving. */
export interface Schedule {
  readonly frequency: Frequency;
  readonly time: string;
  readonly weekdays?: readonly number[] | undefined;
  readonly dayOfMonth?: number | undefined;
  readonly everyHours?: number | undefined;
  readonly until?: string | undefined;
  readonly date?: string | undefined;
}

/** The day of the month that stands for the last one. */
export const LAST_DAY = -1;

/** The schedule a new routine starts with. */
export const DEFAULT_SCHEDULE: Schedule = { frequency: 'weekdays', time: '09:00' };

/** Reads a wire schedule into the editor's record. */
export function fromWire(wire: WireSchedule): Schedule {
  return {
    frequency: wire.frequency,
    time: wire.time,
    weekdays: wire.weekdays,
    dayOfMonth: wire.day_of_month,
    everyHours: wire.every_hours,
    until: wire.until,
    date: wire.date,
  };
}

/** Keeps only the fields the frequency uses, filling the defaults the service relies on. */
export function normalise(schedule: Schedule): WireSchedule {
  const { frequency, time } = schedule;
  switch (frequency) {
    case 'daily':
    case 'weekdays':
      return { frequency, time };
    case 'weekly':
      return {
        frequency,
        time,
        weekdays: [...new Set(schedule.weekdays ?? [])].sort((a, b) => a - b),
      };
    case 'monthly':
      return { frequency, time, day_of_month: schedule.dayOfMonth ?? 1 };
    case 'hourly':
      return {
        frequency,
        time,
        every_hours: schedule.everyHours ?? 1,
        ...(schedule.until === undefined || schedule.until === '' ? {} : { until: schedule.until }),
      };
    case 'once':
      return { frequency, time, ...(schedule.date === undefined ? {} : { date: schedule.date }) };
  }
}

/** Whether two schedules come out the same once normalised. */
export function sameSchedule(a: Schedule, b: Schedule): boolean {
  return JSON.stringify(normalise(a)) === JSON.stringify(normalise(b));
}

const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;
const DATE = /^\d{4}-\d{2}-\d{2}$/;

/** Whether a text is a 24-hour "HH:MM" time. */
export function isTime(text: string | undefined): text is string {
  return text !== undefined && TIME.test(text);
}

/** The first thing wrong with a schedule, as the person reads it, or undefined when it is sound. */
export function scheduleProblem(schedule: Schedule): string | undefined {
  if (!isTime(schedule.time)) {
    return 'Pick a time.';
  }
  switch (schedule.frequency) {
    case 'weekly':
      return (schedule.weekdays ?? []).length === 0 ? 'Pick at least one day.' : undefined;
    case 'monthly': {
      const day = schedule.dayOfMonth;
      const sound =
        day !== undefined && Number.isInteger(day) && (day === LAST_DAY || (day >= 1 && day <= 31));
      return sound ? undefined : 'Pick a day of the month.';
    }
    case 'hourly': {
      const every = schedule.everyHours;
      if (every === undefined || !Number.isInteger(every) || every < 1 || every > 12) {
        return 'Pick every 1 to 12 hours.';
      }
      const { until } = schedule;
      if (until === undefined || until === '') {
        return undefined;
      }
      if (!isTime(until)) {
        return 'Pick when it stops each day.';
      }
      // Both are zero-padded "HH:MM", so the texts order like the times.
      return until < schedule.time ? 'It has to stop after it starts.' : undefined;
    }
    case 'once':
      return schedule.date !== undefined && DATE.test(schedule.date) ? undefined : 'Pick a date.';
    case 'daily':
    case 'weekdays':
      return undefined;
  }
}

/** A day as "YYYY-MM-DD" on the device's calendar. */
export function isoDay(day: Date): string {
  const pad = (n: number): string => String(n).padStart(2, '0');
  return `${String(day.getFullYear())}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

/**
 * The schedule after the person picks another frequency: the other fields stay, so switching back
 * restores them, and the new frequency gets what it lacks.
 */
export function withFrequency(schedule: Schedule, frequency: Frequency, today: Date): Schedule {
  const next = { ...schedule, frequency };
  switch (frequency) {
    case 'weekly':
      return (next.weekdays ?? []).length === 0 ? { ...next, weekdays: [today.getDay()] } : next;
    case 'monthly':
      return next.dayOfMonth === undefined ? { ...next, dayOfMonth: 1 } : next;
    case 'hourly':
      return next.everyHours === undefined ? { ...next, everyHours: 2 } : next;
    case 'once':
      return next.date === undefined ? { ...next, date: isoDay(today) } : next;
    case 'daily':
    case 'weekdays':
      return next;
  }
}
