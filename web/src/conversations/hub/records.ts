// The conversation record and its chat messages, as the hub keeps them. Records are replaced on
// every change and never changed in place, so a screen always reads one consistent version.
import type { WireCard, WireChatFile, WireInputField } from '../../live/frames.ts';

/** A tool call of a reply. */
export interface ToolCall {
  readonly callId: string;
  readonly tool: string;
  readonly name: string;
  readonly label: string;
  readonly server?: string | undefined;
  /** "running", "ok", "error" or "denied". */
  readonly status: string;
}

/** A payment the bot asks permission for. */
export interface PaymentRequest {
  readonly amount: number;
  readonly currency: string;
  readonly merchant?: string | undefined;
  readonly url?: string | undefined;
  readonly description?: string | undefined;
}

/** An open permission request. */
export interface PermissionRequest {
  readonly turnId: string;
  readonly callId: string;
  readonly tool: string;
  readonly name: string;
  readonly server?: string | undefined;
  readonly summary?: string | undefined;
  /** The decisions offered; empty means all. */
  readonly choices: readonly string[];
  readonly payment?: PaymentRequest | undefined;
}

/** A field of a bot's question form, as the service sends it. */
export type InputField = WireInputField;

/** An open question form. */
export interface InputRequest {
  readonly turnId: string;
  readonly callId: string;
  readonly title: string;
  readonly message?: string | undefined;
  readonly fields: readonly InputField[];
  /** Milliseconds since the epoch. */
  readonly expiresAt: number;
}

/** A bot as named in a talk between bots or an asked-by note. */
export interface BotRef {
  readonly id: string;
  readonly name?: string | undefined;
  readonly title?: string | undefined;
}

/** A conversation with another bot. */
export interface BotTalk {
  readonly callId: string;
  readonly from?: BotRef | undefined;
  readonly to?: BotRef | undefined;
  readonly task: string;
  readonly steps: readonly string[];
  /** "talking", "ok", "error" or what the service sent. */
  readonly status: string;
  readonly reply?: string | undefined;
}

/** An app account the bot needs connected. */
export interface ConnectionNeed {
  readonly callId: string;
  readonly serverId: string;
  readonly server: string;
  readonly action?: string | undefined;
}

/** A page or memory card, as sent, with its `call_id`. */
export type Card = WireCard;

/** A person named on a message. */
export interface PersonRef {
  readonly id: string;
  readonly name?: string | undefined;
}

/** One chat message. */
export interface ChatMessage {
  readonly id: string;
  readonly role: 'user' | 'assistant';
  readonly text: string;
  /** When it was sent or finished; absent while a reply runs. */
  readonly sentAt?: number | undefined;
  readonly startedAt?: number | undefined;
  readonly pending?: boolean | undefined;
  readonly stopped?: boolean | undefined;
  /** The raw speech-markup text of a spoken reply. */
  readonly speech?: string | undefined;
  /** Where in `speech` the displayed text starts. */
  readonly speechFrom?: number | undefined;
  readonly steps?: readonly string[] | undefined;
  readonly tools?: readonly ToolCall[] | undefined;
  readonly permission?: PermissionRequest | undefined;
  readonly input?: InputRequest | undefined;
  readonly talks?: readonly BotTalk[] | undefined;
  readonly connections?: readonly ConnectionNeed[] | undefined;
  readonly cards?: readonly Card[] | undefined;
  readonly attachments?: readonly WireChatFile[] | undefined;
  readonly askedBy?: BotRef | undefined;
  readonly agentId?: string | undefined;
  readonly fromUser?: PersonRef | undefined;
  readonly handedBy?: BotRef | undefined;
  /** The stored id of a finished reply. */
  readonly messageId?: string | undefined;
}

/** One conversation's state. */
export interface ConversationRecord {
  /** The conversation id the record was made for. */
  readonly agentId: string;
  readonly messages: readonly ChatMessage[];
  readonly streaming: boolean;
  readonly historyLoaded: boolean;
  readonly error?: string | undefined;
  /** Server turn id to the id of the reply message its frames build. */
  readonly turns: ReadonlyMap<string, string>;
  /** Reply ids whose server turn is not known yet, oldest first. */
  readonly waiting: readonly string[];
  /** How many messages this client sent here; numbers the local ids. */
  readonly sent: number;
  /** Reply ids thrown away before anything of them arrived. */
  readonly discarded: readonly string[];
}

/** A new, empty record. */
export function emptyRecord(conversationId: string): ConversationRecord {
  return {
    agentId: conversationId,
    messages: [],
    streaming: false,
    historyLoaded: false,
    turns: new Map(),
    waiting: [],
    sent: 0,
    discarded: [],
  };
}

/** Id of the reply placeholder of the N-th message sent from here. */
export const pendingId = (n: number): string => `pending-${n}`;
/** Prefix of the echo of the person's own message. */
export const LOCAL_PREFIX = 'local-';
/** Id of a reply no local send waits for. */
export const streamId = (turnId: string): string => `stream-${turnId}`;
/** Id of a person's message that started a turn elsewhere. */
export const mirrorId = (turnId: string): string => `mirror-${turnId}`;

/** Whether a reply is still in flight: bound or waiting, neither discarded nor stopped. */
export function streamingOf(record: ConversationRecord): boolean {
  const ids = [...record.turns.values(), ...record.waiting];
  return ids.some(
    (id) =>
      !record.discarded.includes(id) &&
      record.messages.find((message) => message.id === id)?.stopped !== true,
  );
}

/** The record with `streaming` recomputed. */
export function withStreaming(record: ConversationRecord): ConversationRecord {
  const streaming = streamingOf(record);
  return streaming === record.streaming ? record : { ...record, streaming };
}
