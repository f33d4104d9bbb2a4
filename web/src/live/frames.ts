// The chat socket's frames as they travel on the wire (snake_case, as the service sends them),
// each described once by its decoder so that the type every later rule trusts is the type that
// was checked where the frame arrived.
import {
  array,
  bool,
  literal,
  map,
  nullable,
  num,
  object,
  optional,
  str,
  tagged,
  unknownValue,
  type Decoder,
  type DecodedType,
  type Fields,
  type OptionalDecoder,
} from '../lib/decode.ts';
import type { WireNotification } from '../lib/api/notifications.ts';
import { wirePage } from '../lib/api/pages.ts';
import { wireRoutine } from '../lib/api/routines.ts';

/** A field that may be absent or null; both read as absent, as the service omits or nulls them. */
function maybe<T>(decoder: Decoder<T>): OptionalDecoder<T> {
  return optional(map(nullable(decoder), (value) => value ?? undefined));
}

/** A field that reads as `fallback` when absent or null. */
function orElse<T>(decoder: Decoder<T>, fallback: T): Decoder<T> {
  return map(nullable(optional(decoder)), (value) => value ?? fallback);
}

const isRecord = (value: unknown): value is Readonly<Record<string, unknown>> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** An object the page only passes along (a card, a form field), kept whole with every field. */
const openRecord: Decoder<Readonly<Record<string, unknown>>> = (value) =>
  isRecord(value) ? { ok: true, value } : { ok: false, path: '', reason: 'expected an object' };

/** A chat file record as the service hands it out; only its id is relied on here. */
export type WireChatFile = Readonly<Record<string, unknown>> & { readonly id: string };

const chatFile: Decoder<WireChatFile> = (value) =>
  isRecord(value) && typeof value.id === 'string'
    ? { ok: true, value: value as WireChatFile }
    : { ok: false, path: 'id', reason: 'expected a file record with an id' };

/** A list whose items that do not decode are left out, for lists shown item by item. */
function someOf<T>(decoder: Decoder<T>): Decoder<T[]> {
  return map(array(unknownValue), (items) =>
    items.flatMap((item) => {
      const result = decoder(item);
      return result.ok ? [result.value] : [];
    }),
  );
}

/** A card as a reply carries it, with the call that made it; its fields are read where drawn. */
export type WireCard = Readonly<Record<string, unknown>> & { readonly call_id: string };

const storedCard: Decoder<WireCard> = (value) =>
  isRecord(value) && typeof value.call_id === 'string'
    ? { ok: true, value: value as WireCard }
    : { ok: false, path: 'call_id', reason: 'expected a card with a call id' };

/** A field of a bot's question form; its other fields are read by the form's own rules. */
export type WireInputField = Readonly<Record<string, unknown>> & {
  readonly name?: string;
  readonly label?: string;
  readonly type?: string;
};

const inputField: Decoder<WireInputField> = (value) =>
  isRecord(value) &&
  ['name', 'label', 'type'].every(
    (key) => value[key] === undefined || typeof value[key] === 'string',
  )
    ? { ok: true, value }
    : { ok: false, path: '', reason: 'expected a form field' };

const text = orElse(str, '');

const botRef = object({ id: str, name: maybe(str), title: maybe(str) });
const personRef = object({ id: str, name: maybe(str) });

/** A bot as a frame names it. */
export type WireBotRef = DecodedType<typeof botRef>;
/** A person as a frame names them. */
export type WirePersonRef = DecodedType<typeof personRef>;

const payment = object({
  amount: num,
  currency: str,
  merchant: maybe(str),
  url: maybe(str),
  description: maybe(str),
});

/** A payment a bot asks permission for. */
export type WirePayment = DecodedType<typeof payment>;

const storedMessage = object({
  id: text,
  sender_type: maybe(str),
  content: text,
  created_at: maybe(str),
  asked_by: maybe(botRef),
  steps: maybe(array(str)),
  cards: maybe(someOf(storedCard)),
  attachments: maybe(someOf(chatFile)),
  agent_id: maybe(str),
  from_user: maybe(personRef),
});

/** A stored message of a conversation's history. */
export type WireStoredMessage = DecodedType<typeof storedMessage>;

// Frames of a conversation name it by one of these; frames of a turn also carry its id.
const addressed = { agent_id: maybe(str), routine_id: maybe(str), group_id: maybe(str) };
const ofTurn = { ...addressed, turn_id: maybe(str) };

function frame<const T extends string, F extends Fields>(type: T, fields: F) {
  return object({ type: literal(type), ...fields });
}

// The frames a conversation's record is built from.
const conversationFrames = {
  session: frame('session', { ...addressed, messages: orElse(array(storedMessage), []) }),
  queued: frame('queued', ofTurn),
  delta: frame('delta', { ...ofTurn, text, voice: maybe(bool) }),
  step: frame('step', { ...ofTurn, text }),
  user_message: frame('user_message', {
    ...ofTurn,
    text,
    sent_at: maybe(str),
    from_user: maybe(personRef),
  }),
  answered: frame('answered', { ...ofTurn, call_id: text }),
  done: frame('done', { ...ofTurn, message_id: maybe(str), stopped: maybe(bool) }),
  error: frame('error', { ...ofTurn, code: maybe(str), message: text, org_id: maybe(str) }),
  tool_start: frame('tool_start', {
    ...ofTurn,
    call_id: text,
    tool: text,
    name: text,
    label: text,
    server: maybe(str),
  }),
  tool_progress: frame('tool_progress', { ...ofTurn, call_id: text, label: text }),
  tool_end: frame('tool_end', { ...ofTurn, call_id: text, tool: text, status: text }),
  permission_request: frame('permission_request', {
    ...ofTurn,
    call_id: text,
    tool: text,
    name: text,
    server: maybe(str),
    summary: maybe(str),
    choices: orElse(array(str), []),
    payment: maybe(payment),
  }),
  input_request: frame('input_request', {
    ...ofTurn,
    call_id: text,
    title: text,
    message: maybe(str),
    fields: orElse(someOf(inputField), []),
    expires_at: maybe(str),
  }),
  bot_talk_start: frame('bot_talk_start', {
    ...ofTurn,
    call_id: text,
    from: maybe(botRef),
    to: maybe(botRef),
    task: text,
  }),
  bot_talk_step: frame('bot_talk_step', { ...ofTurn, call_id: text, label: text }),
  bot_talk_end: frame('bot_talk_end', {
    ...ofTurn,
    call_id: text,
    status: text,
    reply: maybe(str),
  }),
  connection_needed: frame('connection_needed', {
    ...ofTurn,
    call_id: text,
    server_id: text,
    server: text,
    action: maybe(str),
  }),
  card: frame('card', { ...ofTurn, call_id: text, card: orElse(openRecord, {}) }),
  attachment: frame('attachment', { ...ofTurn, file: maybe(chatFile) }),
  group_turn: frame('group_turn', { ...ofTurn, bot: maybe(botRef), handed_by: maybe(botRef) }),
};

const inWorkspace = { org_id: text };

// Change events of a workspace, for whoever follows it.
const changeFrames = {
  agents_changed: frame('agents_changed', inWorkspace),
  groups_changed: frame('groups_changed', inWorkspace),
  departments_changed: frame('departments_changed', inWorkspace),
  pins_changed: frame('pins_changed', inWorkspace),
  routines_changed: frame('routines_changed', {
    ...inWorkspace,
    routine_id: maybe(str),
    routine: maybe(wireRoutine),
  }),
  page_changed: frame('page_changed', {
    ...inWorkspace,
    agent_id: maybe(str),
    page_id: maybe(str),
    change: maybe(str),
    page: maybe(wirePage),
  }),
};

// Read leniently (missing texts become empty) but typed as the notification list's own record.
const notification: Decoder<WireNotification> = object({
  id: str,
  kind: text,
  title: text,
  body: maybe(str),
  agent_id: maybe(str),
  org_id: maybe(str),
  data: maybe(openRecord),
  read_at: orElse(str, null as string | null),
  created_at: text,
});

// The person's own events: notifications and acknowledgements.
const personFrames = {
  notification: frame('notification', { notification, unread: maybe(num) }),
  notifications_read: frame('notifications_read', {
    ids: orElse(array(str), []),
    all: maybe(bool),
    unread: maybe(num),
  }),
  subscribed: frame('subscribed', { org_id: maybe(str) }),
};

/** Every frame the service sends that this page knows, told apart by `type`. */
export const serverFrame = tagged('type', {
  ...conversationFrames,
  ...changeFrames,
  ...personFrames,
});

/** A frame from the service, decoded. */
export type ServerFrame = DecodedType<typeof serverFrame>;

/** A frame that changes a conversation's record. */
export type ConversationFrame = DecodedType<
  (typeof conversationFrames)[keyof typeof conversationFrames]
>;

/** A workspace change event. */
export type ChangeFrame = DecodedType<(typeof changeFrames)[keyof typeof changeFrames]>;

/** One frame type of the union. */
export type FrameOf<T extends ServerFrame['type']> = Extract<ServerFrame, { readonly type: T }>;

/** The frame types that are workspace change events. */
export const CHANGE_TYPES: ReadonlySet<string> = new Set(Object.keys(changeFrames));

/** What a notification listener hears: the two notification frames, or a resync. */
export type NotificationEvent =
  FrameOf<'notification'> | FrameOf<'notifications_read'> | { readonly type: 'resync' };

/** The local error frame of an action whose token could not be had. */
export const SIGNED_OUT_FRAME: FrameOf<'error'> = {
  type: 'error',
  code: 'UNAUTHORIZED',
  message: "You're signed out.",
};

/** A permission decision the person can give. */
export type Decision = 'allow_once' | 'always' | 'deny';

/** The person's answers to a bot's question form; absent means they cancelled. */
export interface InputResult {
  /** Field name to a trimmed text or a list of texts. */
  readonly answers: Readonly<Record<string, string | readonly string[]>>;
  /** Fields of type "secret", exactly as typed. */
  readonly secrets: Readonly<Record<string, string>>;
}

/** Options of a message. */
export interface SendOptions {
  /** Spoken in voice chat. */
  readonly voice?: boolean | undefined;
  /** Uploaded chat files to attach. */
  readonly files?: readonly WireChatFile[] | undefined;
}
