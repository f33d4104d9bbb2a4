// What the crew list and the tray read of a one-to-one conversation.
import {
  activityState,
  lastLine,
  nextActivityChange,
  type ActivityState,
  type LastLine,
} from './hub/activity.ts';
import type { ConversationHub } from './hub/hub.ts';
import type { ConversationRecord } from './hub/records.ts';
import { conversationHub } from './hubs.ts';
import { useTimedValue, type Timed } from './use-conversation.ts';

export type { ActivityState, LastLine } from './hub/activity.ts';

/** A conversation as the crew list shows it. */
export interface ConversationSummary {
  /** Absent while the history is not loaded and there are no messages. */
  readonly activity: ActivityState | undefined;
  readonly lastLine: LastLine | undefined;
}

function summarize(
  records: readonly ConversationRecord[],
  now: number,
): Timed<ConversationSummary> {
  const record = records[0];
  if (record === undefined) {
    return { value: { activity: undefined, lastLine: undefined }, nextChange: undefined };
  }
  return {
    value: { activity: activityState(record, now), lastLine: lastLine(record) },
    nextChange: nextActivityChange(record, now),
  };
}

function sameSummary(a: ConversationSummary, b: ConversationSummary): boolean {
  return (
    a.activity === b.activity &&
    a.lastLine?.at === b.lastLine?.at &&
    a.lastLine?.text === b.lastLine?.text &&
    a.lastLine?.fromPerson === b.lastLine?.fromPerson
  );
}

/** Keeps a conversation's summary current (re-evaluated when its state changes with time). */
export function useConversationSummary(
  conversationId: string,
  hub: ConversationHub = conversationHub(),
): ConversationSummary {
  return useTimedValue(hub, [conversationId], summarize, sameSummary);
}

function summarizeEach(
  records: readonly ConversationRecord[],
  now: number,
): Timed<readonly ConversationSummary[]> {
  const each = records.map((record) => summarize([record], now));
  const changes = each.map((timed) => timed.nextChange).filter((at) => at !== undefined);
  return {
    value: each.map((timed) => timed.value),
    nextChange: changes.length === 0 ? undefined : Math.min(...changes),
  };
}

function sameSummaries(
  a: readonly ConversationSummary[],
  b: readonly ConversationSummary[],
): boolean {
  return a.length === b.length && a.every((summary, i) => sameSummary(summary, b[i] ?? summary));
}

/** The summaries of several conversations, in the order of the ids, kept current. */
export function useConversationSummaries(
  conversationIds: readonly string[],
  hub: ConversationHub = conversationHub(),
): readonly ConversationSummary[] {
  return useTimedValue(hub, conversationIds, summarizeEach, sameSummaries);
}
