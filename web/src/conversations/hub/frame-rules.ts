// What each received conversation frame does to a conversation record: the guard that ignores the
// content of stopped and discarded replies, the history, streamed text, mirrored messages, the
// end of a turn and refusals. The content frames of a reply have their rules in reply-rules.ts.
import type { ConversationFrame, FrameOf } from '../../live/frames.ts';
import { clearRequest } from './local.ts';
import {
  mirrorId,
  streamId,
  withStreaming,
  type ChatMessage,
  type ConversationRecord,
} from './records.ts';
import { replyRule, type ReplyFrame } from './reply-rules.ts';
import { looksLikeSpeech, stripSpeech } from './speech.ts';
import {
  bindTurn,
  closeRequests,
  forgetTurn,
  parseTime,
  placeholder,
  replaceMessage,
  replyOfTurn,
  updateReply,
  withPlaceholder,
} from './turns.ts';

// Frames whose content is ignored once their reply is stopped or discarded.
const CONTENT_TYPES: ReadonlySet<ConversationFrame['type']> = new Set([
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

function speechText(raw: string, from: number): string {
  return stripSpeech(raw.slice(from));
}

function applyDelta(
  record: ConversationRecord,
  frame: FrameOf<'delta'>,
  now: number,
): ConversationRecord {
  const bound = bindTurn(record, frame.turn_id ?? '');
  const piece = frame.text;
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

function nonEmpty<T>(list: readonly T[] | undefined): readonly T[] | undefined {
  return list !== undefined && list.length > 0 ? list : undefined;
}

function applySession(record: ConversationRecord, frame: FrameOf<'session'>): ConversationRecord {
  const messages: ChatMessage[] = frame.messages
    .filter((item) => item.sender_type !== 'SYSTEM')
    .map((item) => ({
      id: item.id,
      role: item.sender_type === 'USER' ? 'user' : 'assistant',
      text: item.content,
      sentAt: parseTime(item.created_at),
      askedBy: item.asked_by,
      steps: nonEmpty(item.steps),
      cards: nonEmpty(item.cards),
      attachments: nonEmpty(item.attachments),
      agentId: item.agent_id === '' ? undefined : item.agent_id,
      fromUser: item.from_user,
    }));
  return {
    ...record,
    historyLoaded: true,
    turns: new Map(),
    waiting: [],
    streaming: false,
    messages,
  };
}

function applyUserMessage(
  record: ConversationRecord,
  frame: FrameOf<'user_message'>,
  now: number,
): ConversationRecord {
  const turnId = frame.turn_id ?? '';
  if (record.turns.has(turnId)) {
    return record;
  }
  const at = parseTime(frame.sent_at) ?? now;
  const turns = new Map(record.turns).set(turnId, streamId(turnId));
  const mirror: ChatMessage = {
    id: mirrorId(turnId),
    role: 'user',
    text: frame.text,
    sentAt: at,
    fromUser: frame.from_user,
  };
  return {
    ...record,
    turns,
    streaming: true,
    messages: [...record.messages, mirror, placeholder(streamId(turnId), at)],
  };
}

function applyDone(
  record: ConversationRecord,
  frame: FrameOf<'done'>,
  now: number,
): ConversationRecord {
  const turnId = frame.turn_id ?? '';
  const bound = bindTurn(record, turnId);
  const next = replaceMessage(forgetTurn(bound.record, turnId, bound.id), bound.id, (message) => {
    const messageId = frame.message_id;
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

function applyTurnError(
  record: ConversationRecord,
  frame: FrameOf<'error'>,
  turnId: string,
  now: number,
): ConversationRecord {
  const bound = bindTurn(record, turnId);
  const message = bound.record.messages.find((m) => m.id === bound.id);
  const thrownAway = bound.record.discarded.includes(bound.id) || message?.stopped === true;
  let next = forgetTurn(bound.record, turnId, bound.id);
  if (!thrownAway) {
    next = { ...next, error: frame.message };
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

function applyRefusal(record: ConversationRecord, frame: FrameOf<'error'>): ConversationRecord {
  const error = frame.message;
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

// Whether a frame of a stopped or discarded reply may only bind its turn.
function bindsOnly(record: ConversationRecord, frame: ConversationFrame, turnId: string) {
  const replyId = replyOfTurn(record, turnId);
  if (replyId === undefined) {
    return false;
  }
  const discarded = record.discarded.includes(replyId);
  const stopped = record.messages.find((message) => message.id === replyId)?.stopped === true;
  return (
    (CONTENT_TYPES.has(frame.type) && (discarded || stopped)) ||
    (frame.type !== 'done' && frame.type !== 'error' && discarded)
  );
}

/** Applies one received frame to a record at time `now`; an unaffected record is returned as is. */
export function applyFrame(
  record: ConversationRecord,
  frame: ConversationFrame,
  now: number,
): ConversationRecord {
  const turnId = frame.type === 'session' ? undefined : frame.turn_id;
  if (turnId !== undefined && bindsOnly(record, frame, turnId)) {
    return bindTurn(record, turnId).record;
  }
  switch (frame.type) {
    case 'session':
      return applySession(record, frame);
    case 'queued': {
      const bound = bindTurn(record, turnId ?? '');
      return withStreaming(withPlaceholder(bound.record, bound.id, now));
    }
    case 'delta':
      return applyDelta(record, frame, now);
    case 'user_message':
      return applyUserMessage(record, frame, now);
    case 'answered':
      return clearRequest(record, turnId ?? '', frame.call_id);
    case 'done':
      return applyDone(record, frame, now);
    case 'error':
      return turnId === undefined
        ? applyRefusal(record, frame)
        : applyTurnError(record, frame, turnId, now);
    default:
      return turnId === undefined ? record : applyReplyFrame(record, frame, turnId, now);
  }
}

function applyReplyFrame(
  record: ConversationRecord,
  frame: ReplyFrame,
  turnId: string,
  now: number,
): ConversationRecord {
  return updateReply(record, turnId, now, replyRule(frame, now));
}
