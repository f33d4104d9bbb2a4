// How a turn's frames find their reply: the binding of server turn ids to reply messages, the
// placeholder a reply starts as, and the changes of one message inside a record.
import { streamId, type ChatMessage, type ConversationRecord } from './records.ts';

/** Milliseconds since the epoch of an ISO 8601 text, or undefined when it does not parse. */
export function parseTime(value: string | undefined): number | undefined {
  if (value === undefined) {
    return undefined;
  }
  const parsed = Date.parse(value);
  return Number.isNaN(parsed) ? undefined : parsed;
}

/** The record with one message changed. */
export function replaceMessage(
  record: ConversationRecord,
  id: string,
  change: (message: ChatMessage) => ChatMessage,
): ConversationRecord {
  return {
    ...record,
    messages: record.messages.map((message) => (message.id === id ? change(message) : message)),
  };
}

/** The reply id a turn's frames build now, without binding it. */
export function replyOfTurn(record: ConversationRecord, turnId: string): string | undefined {
  return record.turns.get(turnId) ?? record.waiting[0];
}

/** Binds a turn to its reply: the bound one, else the oldest waiting, else `stream-` turn id. */
export function bindTurn(
  record: ConversationRecord,
  turnId: string,
): { readonly record: ConversationRecord; readonly id: string } {
  const bound = record.turns.get(turnId);
  if (bound !== undefined) {
    return { record, id: bound };
  }
  const [oldest, ...rest] = record.waiting;
  const id = oldest ?? streamId(turnId);
  const turns = new Map(record.turns).set(turnId, id);
  return {
    record: { ...record, turns, waiting: oldest === undefined ? record.waiting : rest },
    id,
  };
}

/** An empty reply that is still being written. */
export function placeholder(id: string, now: number): ChatMessage {
  return { id, role: 'assistant', text: '', pending: true, startedAt: now };
}

/** The record with a placeholder for the reply `id` when it has no such message yet. */
export function withPlaceholder(
  record: ConversationRecord,
  id: string,
  now: number,
): ConversationRecord {
  return record.messages.some((message) => message.id === id)
    ? record
    : { ...record, messages: [...record.messages, placeholder(id, now)] };
}

/**
 * The common change of a turn's content frames: bind the turn, take its reply or append a
 * placeholder for it, change the reply, and mark the record streaming.
 */
export function updateReply(
  record: ConversationRecord,
  turnId: string,
  now: number,
  change: (message: ChatMessage) => ChatMessage,
): ConversationRecord {
  const bound = bindTurn(record, turnId);
  const next = withPlaceholder(bound.record, bound.id, now);
  return { ...replaceMessage(next, bound.id, change), streaming: true };
}

/** The message without its open permission request and question form. */
export function closeRequests(message: ChatMessage): ChatMessage {
  return { ...message, permission: undefined, input: undefined };
}

/** The record without the turn's binding and with its reply no longer counted as discarded. */
export function forgetTurn(
  record: ConversationRecord,
  turnId: string,
  id: string,
): ConversationRecord {
  const turns = new Map(record.turns);
  turns.delete(turnId);
  return { ...record, turns, discarded: record.discarded.filter((d) => d !== id) };
}
