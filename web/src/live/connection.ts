// The page's live connection to the service: one chat socket per socket URL, made on first need,
// with its status, and the one place where every received frame is sorted. Workspace change events
// go to that workspace's followers, notification events to the notification listeners, answers to
// the answered listeners, and conversation frames to whoever keeps the conversations.
import { createChatSocket, type ChatSocket, type SocketLike, type Timers } from './chat-socket.ts';
import { createFollowing, type WorkspaceFollower } from './following.ts';
import type {
  ConversationFrame,
  Decision,
  FrameOf,
  InputResult,
  NotificationEvent,
  SendOptions,
  ServerFrame,
} from './frames.ts';

/** The connection as screens see it. */
export interface ConnectionStatus {
  readonly connected: boolean;
  /** The connection has been up at least once. */
  readonly opened: boolean;
}

/** The source of access tokens for the connection's actions. */
export type TokenSource = () => Promise<string>;

/** What a connection is made with; the socket, timers and time zone are replaceable in tests. */
export interface ConnectionOptions {
  readonly url: string;
  readonly getToken: TokenSource;
  readonly createSocket?: ((url: string) => SocketLike) | undefined;
  readonly timers?: Timers | undefined;
  readonly timeZone?: (() => string | undefined) | undefined;
}

/** The live connection and its event bus. */
export interface LiveConnection {
  readonly url: string;
  readonly status: () => ConnectionStatus;
  /** Hears every change of the status; returns the function that stops listening. */
  readonly onStatus: (listener: () => void) => () => void;
  /** Hears every frame about a conversation; returns the function that stops listening. */
  readonly conversationFrames: (listener: (frame: ConversationFrame) => void) => () => void;
  /** Makes sure the socket exists, connecting when it does not. */
  readonly connect: () => void;
  readonly open: (conversationId: string) => void;
  readonly send: (conversationId: string, text: string, options?: SendOptions) => void;
  /** Sends a permission decision and tells the answered listeners at once. */
  readonly answer: (
    conversationId: string,
    turnId: string,
    callId: string,
    decision: Decision,
  ) => void;
  /** Sends a question form's answers (absent means cancelled) and tells the answered listeners. */
  readonly answerInput: (
    conversationId: string,
    turnId: string,
    callId: string,
    result: InputResult | undefined,
  ) => void;
  readonly stop: (
    conversationId: string,
    turnId: string,
    options?: { readonly discard?: boolean },
  ) => void;
  /** Follows a workspace's change events; returns the function that stops following. */
  readonly follow: (workspaceId: string, follower: WorkspaceFollower) => () => void;
  /** Hears notification events and resyncs; connects, since the list lives on them. */
  readonly notifications: (listener: (event: NotificationEvent) => void) => () => void;
  /** Hears every answered request, local or from another device, as (turn id, call id). */
  readonly answered: (listener: (turnId: string, callId: string) => void) => () => void;
  /** Hears every page change of any workspace. */
  readonly pages: (listener: (frame: FrameOf<'page_changed'>) => void) => () => void;
  readonly setTokenSource: (source: TokenSource) => void;
  /** Closes the socket and forgets every follower, for a change of person; stays usable. */
  readonly clear: () => void;
}

const BROWSER_TIMERS: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => {
    globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>);
  },
};

function listenerSet<A extends unknown[]>() {
  const listeners = new Set<(...args: A) => void>();
  return {
    add: (listener: (...args: A) => void) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    call: (...args: A) => {
      for (const listener of [...listeners]) {
        listener(...args);
      }
    },
  };
}

/** Makes a connection; its socket is created on first need. */
export function createConnection(options: ConnectionOptions): LiveConnection {
  const timers = options.timers ?? BROWSER_TIMERS;
  let getToken = options.getToken;
  let client: ChatSocket | undefined;
  let status: ConnectionStatus = { connected: false, opened: false };
  let lost = false;
  const statusListeners = listenerSet<[]>();
  const conversationListeners = listenerSet<[ConversationFrame]>();
  const notificationListeners = listenerSet<[NotificationEvent]>();
  const answeredListeners = listenerSet<[string, string]>();
  const pageListeners = listenerSet<[FrameOf<'page_changed'>]>();

  const following = createFollowing(
    {
      subscribe: (workspaceId) => {
        socket().subscribe(workspaceId);
      },
      unsubscribe: (workspaceId) => {
        client?.unsubscribe(workspaceId);
      },
    },
    timers,
  );

  const dispatch = (frame: ServerFrame): void => {
    switch (frame.type) {
      case 'agents_changed':
        following.tell(frame.org_id, (f) => f.onAgentsChanged?.());
        return;
      case 'groups_changed':
        following.tell(frame.org_id, (f) => f.onGroupsChanged?.());
        return;
      case 'departments_changed':
        following.tell(frame.org_id, (f) => f.onDepartmentsChanged?.());
        return;
      case 'pins_changed':
        following.tell(frame.org_id, (f) => f.onPinsChanged?.());
        return;
      case 'routines_changed':
        following.tell(frame.org_id, (f) => f.onRoutinesChanged?.(frame));
        return;
      case 'page_changed':
        following.tell(frame.org_id, (f) => f.onPagesChanged?.(frame));
        pageListeners.call(frame);
        return;
      case 'notification':
      case 'notifications_read':
        notificationListeners.call(frame);
        return;
      case 'subscribed':
        return;
      case 'answered':
        answeredListeners.call(frame.turn_id ?? '', frame.call_id);
        break;
      default:
        break;
    }
    conversationListeners.call(frame);
  };

  const onOpen = (): void => {
    status = { connected: true, opened: true };
    statusListeners.call();
    if (lost) {
      following.resync();
      notificationListeners.call({ type: 'resync' });
    }
  };

  const onClose = (): void => {
    status = { ...status, connected: false };
    lost = true;
    statusListeners.call();
  };

  const socket = (): ChatSocket => {
    client ??= createChatSocket({
      url: options.url,
      getToken: () => getToken(),
      createSocket: options.createSocket,
      timers,
      timeZone: options.timeZone,
      handlers: { onOpen, onClose, onFrame: dispatch },
    });
    return client;
  };

  return {
    url: options.url,
    status: () => status,
    onStatus: statusListeners.add,
    conversationFrames: conversationListeners.add,
    connect: () => {
      socket();
    },
    open: (conversationId) => {
      socket().open(conversationId);
    },
    send: (conversationId, text, sendOptions) => {
      socket().send(conversationId, text, sendOptions);
    },
    answer: (conversationId, turnId, callId, decision) => {
      socket().answer(turnId, callId, decision, conversationId);
      answeredListeners.call(turnId, callId);
    },
    answerInput: (conversationId, turnId, callId, result) => {
      socket().answerInput(turnId, callId, result, conversationId);
      answeredListeners.call(turnId, callId);
    },
    stop: (conversationId, turnId, stopOptions) => {
      socket().stop(turnId, conversationId, stopOptions);
    },
    follow: following.follow,
    notifications: (listener) => {
      const stop = notificationListeners.add(listener);
      socket();
      return stop;
    },
    answered: answeredListeners.add,
    pages: pageListeners.add,
    setTokenSource: (source) => {
      getToken = source;
    },
    clear: () => {
      client?.close();
      client = undefined;
      status = { connected: false, opened: false };
      lost = false;
      following.clear();
      statusListeners.call();
    },
  };
}
