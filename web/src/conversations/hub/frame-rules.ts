// What each received frame does to a conversation record: turn binding, the guard that ignores
// the content of stopped and discarded replies, and one rule per frame type.
import type { ServerFrame, WireChatFile } from '../socket/frames.ts';
import { clearRequest } from './local.ts';
import {
  mirrorId,
  streamId,
  withStreaming,
  type BotRef,
  type Card,
  type ChatMessage,
  type ConversationRecord,
  type InputField,
  type PersonRef,
} from './records.ts';
import { looksLikeSpeech, stripSpeech } from './speech.ts';

/** How long a question form stays open when the service names no valid expiry. */
export const INPUT_DEFAULT_LIFETIME_MS = 600_000;

const CONTENT_TYPES = new Set([
  'delta',
  'step',
  'tool_start',
  'tool_progress',
  'tool_end',
  'permission_request',
  'input_request',
  'bot_talk_start',
  'bot_talk_step',
  'bot_talk_end',
  'connection_needed',
  'card',
  'attachment',
]);

type Frame = ServerFrame;

const str = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);
const text = (value: unknown): string => str(value) ?? '';
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Milliseconds since the epoch of an ISO 8601 text, or undefined when it does not parse. */
export function parseTime(value: unknown): number | undefined {
  if (typeof value !== 'string') {
    return undefined;
  }
  const parsed = Date.parse(value);
  return Number.isNaN(parsed) ? undefined : parsed;
}

function botRef(value: unknown): BotRef | undefined {
  if (!isObject(value) || typeof value.id !== 'string') {
    return undefined;
  }
  return { id: value.id, name: str(value.name), title: str(value.title) };
}

function personRef(value: unknown): PersonRef | undefined {
  if (!isObject(value) || typeof value.id !== 'string') {
    return undefined;
  }
  return { id: value.id, name: str(value.name) };
}

function nonEmptyList(value: unknown): readonly unknown[] | undefined {
  return Array.isArray(value) && value.length > 0 ? (value as unknown[]) : undefined;
}

function replaceMessage(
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

function placeholder(id: string, now: number): ChatMessage {
  return { id, role: 'assistant', text: '', pending: true, startedAt: now };
}

function withPlaceholder(record: ConversationRecord, id: string, now: number): ConversationRecord {
  return record.messages.some((message) => message.id === id)
    ? record
    : { ...record, messages: [...record.messages, placeholder(id, now)] };
}

// "U" of the rules: bind, take or append the reply, change it, and mark the record streaming.
function update(
  record: ConversationRecord,
  frame: Frame,
  now: number,
  change: (message: ChatMessage) => ChatMessage,
): ConversationRecord {
  const bound = bindTurn(record, text(frame.turn_id));
  const next = withPlaceholder(bound.record, bound.id, now);
  return { ...replaceMessage(next, bound.id, change), streaming: true };
}

function speechText(raw: string, from: number): string {
  return stripSpeech(raw.slice(from));
}

function applyDelta(record: ConversationRecord, frame: Frame, now: number): ConversationRecord {
  const bound = bindTurn(record, text(frame.turn_id));
  const piece = text(frame.text);
  const voice = frame.voice === true;
  const existing = bound.record.messages.find((message) => message.id === bound.id);
  let next: ConversationRecord;
  if (existing === undefined) {
    const spoken = voice || looksLikeSpeech(piece);
    const message: ChatMessage = {
      ...placeholder(bound.id, now),
      text: spoken ? stripSpeech(piece) : piece,
      ...(spoken ? { speech: piece } : {}),
    };
    next = { ...bound.record, messages: [...bound.record.messages, message] };
  } else {
    next = replaceMessage(bound.record, bound.id, (message) => {
      const raw = (message.speech ?? message.text) + piece;
      if (voice || message.speech !== undefined || looksLikeSpeech(raw)) {
        return {
          ...message,
          speech: raw,
          text: speechText(raw, message.speechFrom ?? 0),
          pending: true,
        };
      }
      return { ...message, text: raw, pending: true };
    });
  }
  return { ...next, streaming: true };
}

function applySession(record: ConversationRecord, frame: Frame): ConversationRecord {
  const stored = Array.isArray(frame.messages) ? (frame.messages as unknown[]) : [];
  const messages: ChatMessage[] = [];
  for (const item of stored) {
    if (!isObject(item) || item.sender_type === 'SYSTEM') {
      continue;
    }
    const agentId = str(item.agent_id);
    messages.push({
      id: text(item.id),
      role: item.sender_type === 'USER' ? 'user' : 'assistant',
      text: text(item.content),
      sentAt: parseTime(item.created_at),
      askedBy: botRef(item.asked_by),
      steps: nonEmptyList(item.steps) as readonly string[] | undefined,
      cards: nonEmptyList(item.cards) as readonly Card[] | undefined,
      attachments: nonEmptyList(item.attachments) as readonly WireChatFile[] | undefined,
      agentId: agentId === '' ? undefined : agentId,
      fromUser: personRef(item.from_user),
    });
  }
  return {
    ...record,
    historyLoaded: true,
    turns: new Map(),
    waiting: [],
    streaming: false,
    messages,
  };
}

function applyUserMessage(record: ConversationRecord, frame: Frame, now: number) {
  const turnId = text(frame.turn_id);
  if (record.turns.has(turnId)) {
    return record;
  }
  const at = parseTime(frame.sent_at) ?? now;
  const turns = new Map(record.turns).set(turnId, streamId(turnId));
  const mirror: ChatMessage = {
    id: mirrorId(turnId),
    role: 'user',
    text: text(frame.text),
    sentAt: at,
    fromUser: personRef(frame.from_user),
  };
  return {
    ...record,
    turns,
    streaming: true,
    messages: [...record.messages, mirror, placeholder(streamId(turnId), at)],
  };
}

function closeRequests(message: ChatMessage): ChatMessage {
  return { ...message, permission: undefined, input: undefined };
}

function forgetTurn(record: ConversationRecord, turnId: string, id: string): ConversationRecord {
  const turns = new Map(record.turns);
  turns.delete(turnId);
  return { ...record, turns, discarded: record.discarded.filter((d) => d !== id) };
}

function applyDone(record: ConversationRecord, frame: Frame, now: number): ConversationRecord {
  const turnId = text(frame.turn_id);
  const bound = bindTurn(record, turnId);
  const next = replaceMessage(forgetTurn(bound.record, turnId, bound.id), bound.id, (message) => {
    const messageId = str(frame.message_id);
    const finished: ChatMessage = {
      ...closeRequests(message),
      pending: false,
      ...(messageId === undefined ? {} : { messageId }),
    };
    if (message.stopped === true || frame.stopped === true) {
      return { ...finished, stopped: true, sentAt: message.sentAt ?? now };
    }
    return { ...finished, sentAt: now };
  });
  return withStreaming(next);
}

function hasNothing(message: ChatMessage): boolean {
  return (
    message.text === '' &&
    (message.steps ?? []).length === 0 &&
    (message.attachments ?? []).length === 0
  );
}

function applyTurnError(record: ConversationRecord, frame: Frame, now: number) {
  const turnId = text(frame.turn_id);
  const bound = bindTurn(record, turnId);
  const message = bound.record.messages.find((m) => m.id === bound.id);
  const thrownAway = bound.record.discarded.includes(bound.id) || message?.stopped === true;
  let next = forgetTurn(bound.record, turnId, bound.id);
  if (!thrownAway) {
    next = { ...next, error: text(frame.message) };
  }
  if (message !== undefined) {
    next = hasNothing(message)
      ? { ...next, messages: next.messages.filter((m) => m.id !== bound.id) }
      : replaceMessage(next, bound.id, (m) => ({
          ...closeRequests(m),
          pending: false,
          sentAt: now,
        }));
  }
  return withStreaming(next);
}

function applyRefusal(record: ConversationRecord, frame: Frame): ConversationRecord {
  const error = text(frame.message);
  if (frame.code === 'UNAUTHORIZED') {
    const messages = record.messages
      .filter((message) => message.pending !== true || message.text !== '')
      .map((message) => (message.pending === true ? { ...message, pending: false } : message));
    return { ...record, turns: new Map(), waiting: [], streaming: false, error, messages };
  }
  const newest = record.waiting.at(-1);
  const next: ConversationRecord = {
    ...record,
    error,
    waiting: record.waiting.slice(0, -1),
    messages:
      newest === undefined ? record.messages : record.messages.filter((m) => m.id !== newest),
  };
  return withStreaming(next);
}

function contentRule(
  frame: Frame,
  now: number,
): ((message: ChatMessage) => ChatMessage) | undefined {
  const callId = text(frame.call_id);
  switch (frame.type) {
    case 'step':
      return (m) => {
        const steps = [...(m.steps ?? []), text(frame.text)];
        if (m.speech === undefined) {
          return { ...m, pending: true, steps, text: '' };
        }
        const speech = `${m.speech}\n`;
        return { ...m, pending: true, steps, text: '', speech, speechFrom: speech.length };
      };
    case 'tool_start':
      return (m) => ({
        ...m,
        pending: true,
        tools: [
          ...(m.tools ?? []).filter((tool) => tool.callId !== callId),
          {
            callId,
            tool: text(frame.tool),
            name: text(frame.name),
            label: text(frame.label),
            server: str(frame.server),
            status: 'running',
          },
        ],
      });
    case 'tool_progress':
      return (m) => ({
        ...m,
        tools: (m.tools ?? []).map((tool) => {
          if (tool.callId !== callId || tool.status !== 'running') {
            return tool;
          }
          const label = text(frame.label);
          return tool.tool === 'ask_bot'
            ? { ...tool, label, name: label.replace(/^Asking /, 'Asked ') }
            : { ...tool, label };
        }),
      });
    case 'tool_end':
      return (m) => {
        const status = text(frame.status);
        const tools = m.tools ?? [];
        if (tools.some((tool) => tool.callId === callId)) {
          return {
            ...m,
            tools: tools.map((tool) => (tool.callId === callId ? { ...tool, status } : tool)),
          };
        }
        const tool = text(frame.tool);
        return { ...m, tools: [...tools, { callId, tool, name: tool, label: tool, status }] };
      };
    case 'permission_request':
      return (m) => ({
        ...m,
        pending: true,
        permission: {
          turnId: text(frame.turn_id),
          callId,
          tool: text(frame.tool),
          name: text(frame.name),
          server: str(frame.server),
          summary: str(frame.summary),
          choices: Array.isArray(frame.choices) ? (frame.choices as string[]) : [],
          ...(isObject(frame.payment)
            ? {
                payment: frame.payment as unknown as NonNullable<
                  ChatMessage['permission']
                >['payment'],
              }
            : {}),
        },
      });
    case 'input_request':
      return (m) => ({
        ...m,
        pending: true,
        input: {
          turnId: text(frame.turn_id),
          callId,
          title: text(frame.title),
          message: str(frame.message),
          fields: Array.isArray(frame.fields) ? (frame.fields as InputField[]) : [],
          expiresAt: parseTime(frame.expires_at) ?? now + INPUT_DEFAULT_LIFETIME_MS,
        },
      });
    case 'bot_talk_start':
      return (m) => ({
        ...m,
        pending: true,
        talks: [
          ...(m.talks ?? []).filter((talk) => talk.callId !== callId),
          {
            callId,
            from: botRef(frame.from),
            to: botRef(frame.to),
            task: text(frame.task),
            steps: [],
            status: 'talking',
          },
        ],
      });
    case 'bot_talk_step':
      return (m) => ({
        ...m,
        talks: (m.talks ?? []).map((talk) =>
          talk.callId === callId ? { ...talk, steps: [...talk.steps, text(frame.label)] } : talk,
        ),
      });
    case 'bot_talk_end':
      return (m) => ({
        ...m,
        talks: (m.talks ?? []).map((talk) =>
          talk.callId === callId
            ? { ...talk, status: text(frame.status), reply: str(frame.reply) }
            : talk,
        ),
      });
    case 'connection_needed':
      return (m) => {
        const serverId = text(frame.server_id);
        return {
          ...m,
          connections: [
            ...(m.connections ?? []).filter((c) => c.serverId !== serverId),
            { callId, serverId, server: text(frame.server), action: str(frame.action) },
          ],
        };
      };
    case 'card':
      return (m) => {
        const card = isObject(frame.card) ? frame.card : {};
        return {
          ...m,
          cards: [
            ...(m.cards ?? []).filter((c) => c.call_id !== callId),
            { ...card, call_id: callId },
          ],
        };
      };
    case 'attachment':
      return (m) => {
        if (typeof (frame.file as { id?: unknown } | undefined)?.id !== 'string') {
          return m;
        }
        const file = frame.file as WireChatFile;
        return {
          ...m,
          attachments: [...(m.attachments ?? []).filter((f) => f.id !== file.id), file],
        };
      };
    case 'group_turn':
      return (m) => {
        const bot = botRef(frame.bot);
        const handedBy = botRef(frame.handed_by);
        return {
          ...m,
          ...(bot === undefined ? {} : { agentId: bot.id }),
          ...(handedBy === undefined ? {} : { handedBy }),
        };
      };
    default:
      return undefined;
  }
}

/** Applies one received frame to a record at time `now`; an unaffected record is returned as is. */
export function applyFrame(
  record: ConversationRecord,
  frame: Frame,
  now: number,
): ConversationRecord {
  const turnId = str(frame.turn_id);
  if (turnId !== undefined) {
    const replyId = replyOfTurn(record, turnId);
    const discarded = replyId !== undefined && record.discarded.includes(replyId);
    const stopped =
      replyId !== undefined &&
      record.messages.find((message) => message.id === replyId)?.stopped === true;
    const bindOnly =
      (CONTENT_TYPES.has(frame.type) && (discarded || stopped)) ||
      (frame.type !== 'done' && frame.type !== 'error' && discarded);
    if (bindOnly) {
      return bindTurn(record, turnId).record;
    }
  }
  switch (frame.type) {
    case 'session':
      return applySession(record, frame);
    case 'queued': {
      const bound = bindTurn(record, text(frame.turn_id));
      return withStreaming(withPlaceholder(bound.record, bound.id, now));
    }
    case 'delta':
      return applyDelta(record, frame, now);
    case 'user_message':
      return applyUserMessage(record, frame, now);
    case 'answered':
      return clearRequest(record, text(frame.turn_id), text(frame.call_id));
    case 'done':
      return applyDone(record, frame, now);
    case 'error':
      return turnId === undefined
        ? applyRefusal(record, frame)
        : applyTurnError(record, frame, now);
    default: {
      const rule = contentRule(frame, now);
      return rule === undefined || turnId === undefined ? record : update(record, frame, now, rule);
    }
  }
}
