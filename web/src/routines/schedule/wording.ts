// How a schedule and its times read: the "When" text and the relative day of a run.
import { isTime, LAST_DAY, normalise, scheduleProblem, type Schedule } from './schedule.ts';

const DAY_NAMES = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const;
const MONTH_NAMES = [
  'Jan',
  'Feb',
  'Mar',
  'Apr',
  'May',
  'Jun',
  'Jul',
  'Aug',
  'Sep',
  'Oct',
  'Nov',
  'Dec',
] as const;

/** What an unsound schedule reads as. */
export const NOT_SET = 'Not set yet';

/** An English ordinal: 1st, 2nd, 3rd, 4th, 11th to 13th, 21st. */
export function ordinal(n: number): string {
  const lastTwo = n % 100;
  if (lastTwo >= 11 && lastTwo <= 13) {
    return `${String(n)}th`;
  }
  const suffix = ['th', 'st', 'nd', 'rd'][n % 10] ?? 'th';
  return `${String(n)}${suffix}`;
}

/** A 24-hour "HH:MM" as a 12-hour time: "12:30 AM", "9:00 AM", "12:00 PM", "6:05 PM". */
export function clockTime(time: string): string {
  const hours = Number(time.slice(0, 2));
  const minutes = time.slice(3, 5);
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  return `${String(hour12)}:${minutes} ${hours < 12 ? 'AM' : 'PM'}`;
}

/** "YYYY-MM-DD" as "Mar 5, 2027", read as a calendar day without a time zone. */
function calendarDate(date: string): string {
  const [year = '', month = '', day = ''] = date.split('-');
  return `${MONTH_NAMES[Number(month) - 1] ?? month} ${String(Number(day))}, ${year}`;
}

function daysPart(schedule: Schedule): string {
  const wire = normalise(schedule);
  switch (wire.frequency) {
    case 'daily':
      return 'Every day';
    case 'weekdays':
      return 'Mon–Fri';
    case 'weekly': {
      const days = wire.weekdays ?? [];
      if (days.length === 7) {
        return 'Every day';
      }
      return days.length === 0 ? 'Weekly' : days.map((day) => DAY_NAMES[day] ?? '').join(', ');
    }
    case 'monthly':
      return wire.day_of_month === LAST_DAY
        ? 'Last day of the month'
        : `Monthly on the ${ordinal(wire.day_of_month ?? 1)}`;
    case 'hourly':
      return wire.every_hours === 1 ? 'Every hour' : `Every ${String(wire.every_hours)} hours`;
    case 'once':
      return wire.date === undefined ? 'Once' : calendarDate(wire.date);
  }
}

function timePart(schedule: Schedule): string {
  if (schedule.frequency !== 'hourly') {
    return clockTime(schedule.time);
  }
  const until = isTime(schedule.until) ? schedule.until : '23:59';
  return `${clockTime(schedule.time)}–${clockTime(until)}`;
}

/** The "When" text of a schedule, as "Mon, Wed · 9:00 AM", or "Not set yet" when unsound. */
export function scheduleWording(schedule: Schedule): string {
  if (scheduleProblem(schedule) !== undefined) {
    return NOT_SET;
  }
  return `${daysPart(schedule)} · ${timePart(schedule)}`;
}

interface ZonedParts {
  /** Days since 1970-01-01 of the calendar day in the zone. */
  readonly dayNumber: number;
  readonly weekday: number;
  readonly month: number;
  readonly day: number;
  readonly time: string;
}

const formats = new Map<string, Intl.DateTimeFormat>();

function formatFor(timeZone: string): Intl.DateTimeFormat {
  let format = formats.get(timeZone);
  if (format === undefined) {
    const options: Intl.DateTimeFormatOptions = {
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      hourCycle: 'h23',
    };
    try {
      format = new Intl.DateTimeFormat('en-US', { ...options, timeZone });
    } catch {
      // A zone this platform does not know reads in the device's own zone rather than failing.
      format = new Intl.DateTimeFormat('en-US', options);
    }
    formats.set(timeZone, format);
  }
  return format;
}

function zoned(instant: Date, timeZone: string): ZonedParts {
  const parts = new Map(
    formatFor(timeZone)
      .formatToParts(instant)
      .map((part) => [part.type, part.value]),
  );
  const year = Number(parts.get('year'));
  const month = Number(parts.get('month'));
  const day = Number(parts.get('day'));
  const pad = (text: string | undefined): string => (text ?? '0').padStart(2, '0');
  const dayNumber = Math.round(Date.UTC(year, month - 1, day) / 86_400_000);
  return {
    dayNumber,
    // 1970-01-01 was a Thursday (day 4).
    weekday: (((dayNumber + 4) % 7) + 7) % 7,
    month,
    day,
    time: `${pad(parts.get('hour'))}:${pad(parts.get('minute'))}`,
  };
}

/**
 * A moment as its day reads next to today in the routine's time zone: "Today 9:00 AM",
 * "Tomorrow …", "Yesterday …", "Fri 9:00 AM" within six days, else "Mar 5 9:00 AM".
 */
export function relativeTime(instant: Date, now: Date, timeZone: string): string {
  const then = zoned(instant, timeZone);
  const today = zoned(now, timeZone);
  const time = clockTime(then.time);
  const days = then.dayNumber - today.dayNumber;
  if (days === 0) {
    return `Today ${time}`;
  }
  if (days === 1) {
    return `Tomorrow ${time}`;
  }
  if (days === -1) {
    return `Yesterday ${time}`;
  }
  if (Math.abs(days) < 6) {
    return `${DAY_NAMES[then.weekday] ?? ''} ${time}`;
  }
  return `${MONTH_NAMES[then.month - 1] ?? ''} ${String(then.day)} ${time}`;
}

/** Reads an ISO time, or undefined when it is missing or unreadable. */
export function parseInstant(text: string | null | undefined): Date | undefined {
  if (text === null || text === undefined || text === '') {
    return undefined;
  }
  const instant = new Date(text);
  return Number.isNaN(instant.getTime()) ? undefined : instant;
}

/** What the "Next run" of a routine says. */
export function nextRunWording(
  routine: {
    readonly enabled: boolean;
    readonly pausedReason: 'failures' | null;
    readonly nextRunAt: string | null;
    readonly timezone: string;
  },
  now: Date,
): string {
  if (!routine.enabled) {
    return routine.pausedReason === 'failures' ? 'Off · failed 3 times' : 'Off';
  }
  const next = parseInstant(routine.nextRunAt);
  return next === undefined ? 'Not scheduled' : relativeTime(next, now, routine.timezone);
}
