// What a conversation looks like from outside: its activity state over time, its last line, and
// the tray's attention status over several conversations.
import type { ConversationRecord } from './records.ts';

/** The activity state of a conversation. */
export type ActivityState =
  'needs-you' | 'talking' | 'working' | 'stuck' | 'done' | 'ready' | 'resting';

/** How long a finished reply counts as just done. */
export const DONE_FOR_MS = 6_000;
/** How long a conversation stays ready (or stuck) after its last message. */
export const READY_FOR_MS = 180_000;

function lastTime(record: ConversationRecord): number {
  let last = 0;
  for (const message of record.messages) {
    last = Math.max(last, message.sentAt ?? message.startedAt ?? 0);
  }
  return last;
}

/** The activity state at `now`; undefined while nothing is loaded or known. */
export function activityState(record: ConversationRecord, now: number): ActivityState | undefined {
  const reply = record.messages.findLast(
    (message) => message.role === 'assistant' && message.pending === true,
  );
  if (reply !== undefined) {
    if (reply.permission !== undefined) {
      return 'needs-you';
    }
    const toolRunning = (reply.tools ?? []).some((tool) => tool.status === 'running');
    return reply.text !== '' && !toolRunning ? 'talking' : 'working';
  }
  if (record.streaming) {
    return 'working';
  }
  if (!record.historyLoaded && record.messages.length === 0) {
    return undefined;
  }
  const age = now - lastTime(record);
  if (record.error !== undefined && age < READY_FOR_MS) {
    return 'stuck';
  }
  if (record.messages.at(-1)?.role === 'assistant' && age < DONE_FOR_MS) {
    return 'done';
  }
  return age < READY_FOR_MS ? 'ready' : 'resting';
}

/** When the activity state next changes by itself, or undefined when only a change will move it. */
export function nextActivityChange(record: ConversationRecord, now: number): number | undefined {
  const state = activityState(record, now);
  const last = lastTime(record);
  if (state === 'done') {
    return last + DONE_FOR_MS;
  }
  return state === 'ready' || state === 'stuck' ? last + READY_FOR_MS : undefined;
}

/** The newest message with text and a time, for the crew list. */
export interface LastLine {
  readonly at: number;
  readonly text: string;
  /** The person wrote it ("You: " goes before it). */
  readonly fromPerson: boolean;
}

/** The last line of a conversation, or undefined when no message has both text and a time. */
export function lastLine(record: ConversationRecord): LastLine | undefined {
  for (const message of record.messages.toReversed()) {
    const at = message.sentAt ?? message.startedAt;
    const trimmed = message.text.trim();
    if (at !== undefined && trimmed !== '') {
      return {
        at,
        text: trimmed.split('\n', 1)[0] ?? '',
        fromPerson: message.role === 'user' && message.askedBy === undefined,
      };
    }
  }
  return undefined;
}

/** The tray's attention status over several conversations' activity states. */
export function attentionStatus(
  states: Iterable<ActivityState | undefined>,
): 'needs-you' | 'working' | 'idle' {
  let working = false;
  for (const state of states) {
    if (state === 'needs-you' || state === 'stuck') {
      return 'needs-you';
    }
    working ||= state === 'working';
  }
  return working ? 'working' : 'idle';
}
