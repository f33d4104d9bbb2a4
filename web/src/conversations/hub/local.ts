// What the person's own actions do to a record before the service answers: the echo of a sent
// message with its reply placeholder, stopping or discarding replies, and closing requests.
import type { WireChatFile } from '../../live/frames.ts';
import {
  LOCAL_PREFIX,
  pendingId,
  withStreaming,
  type ChatMessage,
  type ConversationRecord,
} from './records.ts';

/** Adds the person's message and its reply placeholder; an empty message changes nothing. */
export function applyEcho(
  record: ConversationRecord,
  text: string,
  files: readonly WireChatFile[],
  now: number,
): ConversationRecord {
  if (text === '' && files.length === 0) {
    return record;
  }
  const reply = pendingId(record.sent);
  const echo: ChatMessage = {
    id: LOCAL_PREFIX + reply,
    role: 'user',
    text,
    sentAt: now,
    ...(files.length === 0 ? {} : { attachments: files }),
  };
  return {
    ...record,
    sent: record.sent + 1,
    waiting: [...record.waiting, reply],
    streaming: true,
    error: undefined,
    messages: [
      ...record.messages,
      echo,
      { id: reply, role: 'assistant', text: '', pending: true, startedAt: now },
    ],
  };
}

function producedNothing(message: ChatMessage): boolean {
  return (
    message.text === '' &&
    (message.steps ?? []).length === 0 &&
    (message.tools ?? []).length === 0 &&
    (message.talks ?? []).length === 0 &&
    message.permission === undefined &&
    message.input === undefined
  );
}

/** Stops every reply in flight; with `discard`, those that produced nothing vanish instead. */
export function applyLocalStop(
  record: ConversationRecord,
  discard: boolean,
  now: number,
): ConversationRecord {
  const inFlight = new Set([...record.turns.values(), ...record.waiting]);
  if (inFlight.size === 0) {
    return record;
  }
  const thrown = new Set<string>();
  if (discard) {
    for (const message of record.messages) {
      if (inFlight.has(message.id) && message.stopped !== true && producedNothing(message)) {
        thrown.add(message.id);
      }
    }
  }
  const messages = record.messages
    .filter((message) => {
      if (thrown.has(message.id)) {
        return false;
      }
      return !(
        message.id.startsWith(LOCAL_PREFIX) && thrown.has(message.id.slice(LOCAL_PREFIX.length))
      );
    })
    .map((message): ChatMessage => {
      if (!inFlight.has(message.id) || message.stopped === true) {
        return message;
      }
      return {
        ...message,
        stopped: true,
        pending: false,
        permission: undefined,
        input: undefined,
        sentAt: now,
        ...(message.tools === undefined
          ? {}
          : {
              tools: message.tools.map((tool) =>
                tool.status === 'running' ? { ...tool, status: 'error' } : tool,
              ),
            }),
        ...(message.talks === undefined
          ? {}
          : {
              talks: message.talks.map((talk) =>
                talk.status === 'talking' ? { ...talk, status: 'error' } : talk,
              ),
            }),
      };
    });
  return withStreaming({
    ...record,
    messages,
    discarded: [...record.discarded, ...thrown],
  });
}

/** Removes the open permission request or question form with this turn and call id. */
export function clearRequest(
  record: ConversationRecord,
  turnId: string,
  callId: string,
): ConversationRecord {
  const matches = (request: { turnId: string; callId: string } | undefined) =>
    request?.turnId === turnId && request.callId === callId;
  if (!record.messages.some((m) => matches(m.permission) || matches(m.input))) {
    return record;
  }
  return {
    ...record,
    messages: record.messages.map((m) => ({
      ...m,
      permission: matches(m.permission) ? undefined : m.permission,
      input: matches(m.input) ? undefined : m.input,
    })),
  };
}

/** The server turns whose reply was stopped or discarded here and not yet stopped on the wire. */
export function stopsDue(
  record: ConversationRecord,
  alreadySent: ReadonlySet<string>,
): { readonly turnId: string; readonly discard: boolean }[] {
  const due: { turnId: string; discard: boolean }[] = [];
  for (const [turnId, id] of record.turns) {
    if (alreadySent.has(turnId)) {
      continue;
    }
    const discard = record.discarded.includes(id);
    if (discard || record.messages.find((m) => m.id === id)?.stopped === true) {
      due.push({ turnId, discard });
    }
  }
  return due;
}
