// The chat socket client: one WebSocket per socket URL that queues actions while it is down,
// reconnects with growing waits, and re-opens conversations and workspaces after every drop.
// Received texts are decoded here, once, and handed on as typed frames.
import { addressingOf } from './addressing.ts';
import { decodeFrame } from './decode-frame.ts';
import {
  SIGNED_OUT_FRAME,
  type Decision,
  type InputResult,
  type SendOptions,
  type ServerFrame,
} from './frames.ts';

/** The part of a WebSocket this client uses, so tests can pass a fake. */
export interface SocketLike {
  readonly readyState: number;
  onopen: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  onmessage: ((event: { readonly data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  send(data: string): void;
  close(): void;
}

/** WebSocket ready states. */
export const OPEN = 1;
export const CLOSED = 3;

/** Timer functions, replaceable by a fake clock. */
export interface Timers {
  readonly setTimeout: (run: () => void, ms: number) => unknown;
  readonly clearTimeout: (handle: unknown) => void;
}

/** Callbacks for received frames and connection changes; all optional. */
export interface ChatSocketHandlers {
  readonly onOpen?: () => void;
  readonly onClose?: () => void;
  /** Every frame that decoded, and the local signed-out error of an action without a token. */
  readonly onFrame?: (frame: ServerFrame) => void;
}

/** What the client is made with. */
export interface ChatSocketOptions {
  readonly url: string;
  /** The current access token; asked once for every action. */
  readonly getToken: () => Promise<string>;
  readonly handlers?: ChatSocketHandlers | undefined;
  /** Whether to reconnect after a close; true unless set. */
  readonly reconnect?: boolean | undefined;
  readonly createSocket?: ((url: string) => SocketLike) | undefined;
  readonly timers?: Timers | undefined;
  /** The device's IANA time zone, or undefined when the platform gives none. */
  readonly timeZone?: (() => string | undefined) | undefined;
}

/** The chat socket client. */
export interface ChatSocket {
  readonly open: (conversationId: string) => void;
  readonly send: (conversationId: string, text: string, options?: SendOptions) => void;
  readonly answer: (
    turnId: string,
    callId: string,
    decision: Decision,
    conversationId?: string,
  ) => void;
  readonly answerInput: (
    turnId: string,
    callId: string,
    result: InputResult | undefined,
    conversationId?: string,
  ) => void;
  readonly stop: (
    turnId: string,
    conversationId?: string,
    options?: { readonly discard?: boolean },
  ) => void;
  readonly subscribe: (workspaceId: string) => void;
  readonly unsubscribe: (workspaceId: string) => void;
  readonly close: () => void;
  readonly readyState: () => number;
}

/** The wait before reconnect attempt `attempt` (from 0): 1, 2, 4, 8, then 15 seconds. */
export function reconnectDelay(attempt: number): number {
  return Math.min(1000 * 2 ** attempt, 15_000);
}

/** The platform's time zone name, or undefined when it gives none. */
export function deviceTimeZone(): string | undefined {
  try {
    const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
    return zone === '' ? undefined : zone;
  } catch {
    return undefined;
  }
}

const BROWSER_TIMERS: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => {
    globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>);
  },
};

type Action = Readonly<Record<string, unknown>> & { readonly action: string };

// Answers are trimmed; secrets travel exactly as typed.
function trimmedAnswers(answers: InputResult['answers']): InputResult['answers'] {
  return Object.fromEntries(
    Object.entries(answers).map(([name, value]) => [
      name,
      typeof value === 'string' ? value.trim() : value,
    ]),
  );
}

/** Creates the client and connects at once. */
export function createChatSocket(options: ChatSocketOptions): ChatSocket {
  const handlers = options.handlers ?? {};
  const reconnect = options.reconnect ?? true;
  const timers = options.timers ?? BROWSER_TIMERS;
  const timeZone = options.timeZone ?? deviceTimeZone;
  const createSocket =
    options.createSocket ?? ((url: string) => new WebSocket(url) as unknown as SocketLike);

  let socket: SocketLike | undefined;
  let closed = false;
  const conversations = new Set<string>();
  const workspaces = new Set<string>();
  let queue: string[] = [];
  let attempt = 0;
  let retry: unknown;
  let replay = false;

  const deliver = (text: string): void => {
    if (socket?.readyState === OPEN) {
      socket.send(text);
    } else {
      queue.push(text);
    }
  };

  const act = (action: Action): void => {
    if (closed) {
      return;
    }
    options.getToken().then(
      (token) => {
        if (!closed) {
          deliver(JSON.stringify({ ...action, token }));
        }
      },
      () => {
        if (!closed) {
          handlers.onFrame?.(SIGNED_OUT_FRAME);
        }
      },
    );
  };

  const connect = (): void => {
    if (closed) {
      return;
    }
    const current = createSocket(options.url);
    socket = current;
    current.onopen = () => {
      if (closed || socket !== current) {
        return;
      }
      attempt = 0;
      handlers.onOpen?.();
      const waiting = queue;
      queue = [];
      for (const text of waiting) {
        current.send(text);
      }
      if (replay) {
        replay = false;
        for (const id of conversations) {
          act({ action: 'open', ...addressingOf(id) });
        }
        for (const id of workspaces) {
          act({ action: 'subscribe', org_id: id });
        }
      }
    };
    current.onclose = () => {
      if (closed || socket !== current) {
        return;
      }
      socket = undefined;
      handlers.onClose?.();
      if (!reconnect) {
        return;
      }
      replay = true;
      const wait = reconnectDelay(attempt);
      retry = timers.setTimeout(() => {
        retry = undefined;
        attempt += 1;
        connect();
      }, wait);
    };
    current.onmessage = (event) => {
      if (closed || socket !== current) {
        return;
      }
      const frame = decodeFrame(event.data);
      if (frame !== undefined) {
        handlers.onFrame?.(frame);
      }
    };
    // A socket error is always followed by a close, which drives the retry.
    current.onerror = () => undefined;
  };

  const addressed = (conversationId: string | undefined) =>
    conversationId === undefined ? {} : addressingOf(conversationId);

  connect();

  return {
    open: (conversationId) => {
      conversations.add(conversationId);
      act({ action: 'open', ...addressingOf(conversationId) });
    },
    send: (conversationId, text, sendOptions = {}) => {
      const zone = timeZone();
      const files = sendOptions.files ?? [];
      act({
        action: 'message',
        ...addressingOf(conversationId),
        message: text.trim(),
        ...(zone === undefined ? {} : { timezone: zone }),
        ...(sendOptions.voice === true ? { voice: true } : {}),
        ...(files.length === 0 ? {} : { file_ids: files.map((file) => file.id) }),
      });
    },
    answer: (turnId, callId, decision, conversationId) => {
      act({
        action: 'permission',
        turn_id: turnId,
        call_id: callId,
        decision,
        ...addressed(conversationId),
      });
    },
    answerInput: (turnId, callId, result, conversationId) => {
      act({
        action: 'input',
        turn_id: turnId,
        call_id: callId,
        ...(result === undefined
          ? { cancel: true }
          : { answers: trimmedAnswers(result.answers), secrets: result.secrets }),
        ...addressed(conversationId),
      });
    },
    stop: (turnId, conversationId, stopOptions = {}) => {
      act({
        action: 'stop',
        turn_id: turnId,
        ...addressed(conversationId),
        ...(stopOptions.discard === true ? { discard: true } : {}),
      });
    },
    subscribe: (workspaceId) => {
      workspaces.add(workspaceId);
      act({ action: 'subscribe', org_id: workspaceId });
    },
    unsubscribe: (workspaceId) => {
      workspaces.delete(workspaceId);
    },
    close: () => {
      if (closed) {
        return;
      }
      closed = true;
      if (retry !== undefined) {
        timers.clearTimeout(retry);
        retry = undefined;
      }
      queue = [];
      const current = socket;
      socket = undefined;
      current?.close();
    },
    readyState: () => socket?.readyState ?? CLOSED,
  };
}
