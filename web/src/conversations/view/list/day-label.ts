// Day separators of the message list: which calendar day (local time) each message belongs to and
// how that day is named relative to today.
import type { ChatMessage } from '../../hub/records.ts';

const DAY_MS = 86_400_000;

// Local midnight of a moment, as a number, so that days compare with ===.
function dayStart(at: number): number {
  const date = new Date(at);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

// Whole calendar days from `day` to `today`; rounding absorbs the hour lost or won at a clock change.
function daysBetween(day: number, today: number): number {
  return Math.round((today - day) / DAY_MS);
}

/** The name of the calendar day holding `at`, as seen at `now`. */
export function dayLabel(at: number, now: number): string {
  const day = dayStart(at);
  const ago = daysBetween(day, dayStart(now));
  if (ago === 0) {
    return 'Today';
  }
  if (ago === 1) {
    return 'Yesterday';
  }
  const date = new Date(day);
  if (ago >= 2 && ago <= 6) {
    return date.toLocaleDateString('en-US', { weekday: 'long' });
  }
  const sameYear = date.getFullYear() === new Date(now).getFullYear();
  return date.toLocaleDateString('en-US', {
    day: 'numeric',
    month: 'short',
    ...(sameYear ? {} : { year: 'numeric' }),
  });
}

/** A row of the display list: a day separator or a message. */
export type DisplayRow =
  | { readonly kind: 'day'; readonly key: string; readonly day: number }
  | {
      readonly kind: 'message';
      readonly key: string;
      readonly message: ChatMessage;
      /** The message's place among the messages, from 0. */
      readonly index: number;
    };

// Local midnights of timed messages; records are replaced but keep their unchanged messages, so a
// long history is not worked out again for every piece of a streaming reply.
const days = new WeakMap<ChatMessage, number>();

function dayOf(message: ChatMessage): number | undefined {
  const at = message.sentAt ?? message.startedAt;
  if (at === undefined) {
    return undefined;
  }
  let day = days.get(message);
  if (day === undefined) {
    day = dayStart(at);
    days.set(message, day);
  }
  return day;
}

/**
 * The messages with a separator before the first message of each day. A message without a time
 * belongs to the previous message's day, and the first one to `now`'s day.
 */
export function displayRows(messages: readonly ChatMessage[], now: number): DisplayRow[] {
  const rows: DisplayRow[] = [];
  let previous: number | undefined;
  messages.forEach((message, index) => {
    const day = dayOf(message) ?? previous ?? dayStart(now);
    if (day !== previous) {
      rows.push({ kind: 'day', key: `day-${day}`, day });
      previous = day;
    }
    rows.push({ kind: 'message', key: message.id, message, index });
  });
  return rows;
}
