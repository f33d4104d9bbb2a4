// The conversation hub: one per chat socket URL. It owns the conversation records, turns the
// person's actions and the service's frames into new records, tells screens what changed, and
// fans workspace change events out to their followers.
import { conversationOfFrame } from '../socket/addressing.ts';
import {
  createChatSocket,
  type ChatSocket,
  type SocketLike,
  type Timers,
} from '../socket/chat-socket.ts';
import type { Decision, InputResult, ServerFrame, WireChatFile } from '../socket/frames.ts';
import { applyFrame } from './frame-rules.ts';
import { applyEcho, applyLocalStop, clearRequest, stopsDue } from './local.ts';
import { emptyRecord, type ConversationRecord } from './records.ts';

/** How often followed workspaces are subscribed again, in milliseconds. */
export const RESUBSCRIBE_MS = 300_000;

/** What a follower of a workspace wants to hear about; every handler is optional. */
export interface WorkspaceFollower {
  readonly onAgentsChanged?: () => void;
  readonly onRoutinesChanged?: (frame: ServerFrame) => void;
  readonly onPagesChanged?: (frame: ServerFrame) => void;
  readonly onGroupsChanged?: () => void;
  readonly onDepartmentsChanged?: () => void;
  readonly onPinsChanged?: () => void;
  /** The connection came back after a loss: whatever was missed must be reloaded. */
  readonly onResync?: () => void;
}

/** A notification event: a `notification` or `notifications_read` frame, or a resync. */
export type NotificationEvent = ServerFrame;

/** The connection as screens see it. */
export interface HubStatus {
  readonly connected: boolean;
  /** The connection has been up at least once. */
  readonly opened: boolean;
}

/** The source of access tokens for the hub's actions. */
export type HubTokenSource = () => Promise<string>;

/** What the hub is made with; the socket, timers and clock are replaceable in tests. */
export interface HubOptions {
  readonly url: string;
  readonly getToken: HubTokenSource;
  readonly createSocket?: (url: string) => SocketLike;
  readonly timers?: Timers;
  readonly now?: () => number;
  readonly timeZone?: () => string | undefined;
}

/** The conversation hub. */
export interface ConversationHub {
  readonly url: string;
  readonly thread: (id: string) => ConversationRecord;
  readonly status: () => HubStatus;
  readonly subscribe: (id: string, listener: () => void) => () => void;
  readonly show: (id: string) => void;
  readonly send: (
    id: string,
    text: string,
    options?: { readonly voice?: boolean; readonly files?: readonly WireChatFile[] },
  ) => boolean;
  readonly answer: (id: string, turnId: string, callId: string, decision: Decision) => boolean;
  readonly answerInput: (
    id: string,
    turnId: string,
    callId: string,
    result: InputResult | undefined,
  ) => boolean;
  readonly stop: (id: string, options?: { readonly discard?: boolean }) => boolean;
  readonly follow: (workspaceId: string, follower: WorkspaceFollower) => () => void;
  readonly notifications: (listener: (event: NotificationEvent) => void) => () => void;
  readonly answered: (listener: (turnId: string, callId: string) => void) => () => void;
  readonly pages: (listener: (frame: ServerFrame) => void) => () => void;
  readonly reset: () => void;
  readonly setTokenSource: (source: HubTokenSource) => void;
  /** Closes the socket and forgets everything, for a change of person; the hub stays usable. */
  readonly clear: () => void;
}

const CHANGE_HANDLERS: Readonly<Record<string, keyof WorkspaceFollower>> = {
  agents_changed: 'onAgentsChanged',
  routines_changed: 'onRoutinesChanged',
  page_changed: 'onPagesChanged',
  groups_changed: 'onGroupsChanged',
  departments_changed: 'onDepartmentsChanged',
  pins_changed: 'onPinsChanged',
};

const BROWSER_TIMERS: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => {
    globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>);
  },
};

function callAll<A extends unknown[]>(listeners: Iterable<(...args: A) => void>, ...args: A) {
  for (const listener of [...listeners]) {
    listener(...args);
  }
}

/** Makes a hub; its socket is created on first need. */
export function createHub(options: HubOptions): ConversationHub {
  const timers = options.timers ?? BROWSER_TIMERS;
  const now = options.now ?? Date.now;
  let getToken = options.getToken;

  let records = new Map<string, ConversationRecord>();
  const listeners = new Map<string, Set<() => void>>();
  let stopsSent = new Map<string, Set<string>>();
  let current: string | undefined;
  let client: ChatSocket | undefined;
  let status: HubStatus = { connected: false, opened: false };
  let lost = false;
  const followers = new Map<string, Set<WorkspaceFollower>>();
  const notificationListeners = new Set<(event: NotificationEvent) => void>();
  const answeredListeners = new Set<(turnId: string, callId: string) => void>();
  const pageListeners = new Set<(frame: ServerFrame) => void>();
  let resubscribeTimer: unknown;

  const thread = (id: string): ConversationRecord => {
    let record = records.get(id);
    if (record === undefined) {
      record = emptyRecord(id);
      records.set(id, record);
    }
    return record;
  };

  const notify = (id: string): void => {
    callAll(listeners.get(id) ?? []);
  };

  const notifyAll = (): void => {
    for (const id of [...listeners.keys()]) {
      notify(id);
    }
  };

  const sendStops = (id: string): void => {
    const record = thread(id);
    const sent = stopsSent.get(id) ?? new Set<string>();
    stopsSent.set(id, sent);
    for (const stop of stopsDue(record, sent)) {
      sent.add(stop.turnId);
      socket().stop(stop.turnId, id, { discard: stop.discard });
    }
  };

  const change = (id: string, next: ConversationRecord): boolean => {
    if (next === thread(id)) {
      return false;
    }
    records.set(id, next);
    notify(id);
    return true;
  };

  const route = (frame: ServerFrame): void => {
    const handlerName = CHANGE_HANDLERS[frame.type];
    if (handlerName !== undefined) {
      const orgId = typeof frame.org_id === 'string' ? frame.org_id : '';
      for (const follower of [...(followers.get(orgId) ?? [])]) {
        (follower[handlerName] as ((frame: ServerFrame) => void) | undefined)?.(frame);
      }
      if (frame.type === 'page_changed') {
        callAll(pageListeners, frame);
      }
      return;
    }
    if (frame.type === 'notification' || frame.type === 'notifications_read') {
      callAll(notificationListeners, frame);
      return;
    }
    if (frame.type === 'subscribed') {
      return;
    }
    if (frame.type === 'answered') {
      callAll(answeredListeners, String(frame.turn_id), String(frame.call_id));
    }
    const named = conversationOfFrame(frame);
    // A refused subscription names its workspace; it is no message's failure.
    if (named === undefined && frame.type === 'error' && typeof frame.org_id === 'string') {
      return;
    }
    const id = named ?? current;
    if (id === undefined) {
      return;
    }
    change(id, applyFrame(thread(id), frame, now()));
    sendStops(id);
  };

  const onOpen = (): void => {
    status = { connected: true, opened: true };
    notifyAll();
    if (lost) {
      for (const set of followers.values()) {
        for (const follower of [...set]) {
          follower.onResync?.();
        }
      }
      callAll(notificationListeners, { type: 'resync' });
    }
  };

  const onClose = (): void => {
    status = { ...status, connected: false };
    lost = true;
    notifyAll();
  };

  const socket = (): ChatSocket => {
    client ??= createChatSocket({
      url: options.url,
      getToken: () => getToken(),
      createSocket: options.createSocket,
      timers,
      timeZone: options.timeZone,
      handlers: {
        onOpen,
        onClose,
        onSession: route,
        onQueued: route,
        onDelta: route,
        onDone: route,
        onError: route,
        onToolStart: route,
        onToolEnd: route,
        onPermissionRequest: route,
        onFrame: route,
      },
    });
    return client;
  };

  const resubscribe = (): void => {
    resubscribeTimer = timers.setTimeout(() => {
      for (const workspaceId of followers.keys()) {
        socket().subscribe(workspaceId);
      }
      resubscribe();
    }, RESUBSCRIBE_MS);
  };

  const stopResubscribing = (): void => {
    if (resubscribeTimer !== undefined) {
      timers.clearTimeout(resubscribeTimer);
      resubscribeTimer = undefined;
    }
  };

  const forgetRecords = (): void => {
    records = new Map();
    stopsSent = new Map();
    current = undefined;
  };

  return {
    url: options.url,
    thread,
    status: () => status,
    subscribe: (id, listener) => {
      const set = listeners.get(id) ?? new Set();
      listeners.set(id, set);
      set.add(listener);
      return () => {
        set.delete(listener);
        if (set.size === 0 && listeners.get(id) === set) {
          listeners.delete(id);
        }
      };
    },
    show: (id) => {
      if (thread(id).streaming) {
        socket();
        return;
      }
      current = id;
      socket().open(id);
    },
    send: (id, text, sendOptions = {}) => {
      const trimmed = text.trim();
      const files = sendOptions.files ?? [];
      if (trimmed === '' && files.length === 0) {
        return false;
      }
      change(id, applyEcho(thread(id), trimmed, files, now()));
      current = id;
      socket().send(id, trimmed, { voice: sendOptions.voice, files });
      return true;
    },
    answer: (id, turnId, callId, decision) => {
      change(id, clearRequest(thread(id), turnId, callId));
      current = id;
      socket().answer(turnId, callId, decision, id);
      callAll(answeredListeners, turnId, callId);
      return true;
    },
    answerInput: (id, turnId, callId, result) => {
      change(id, clearRequest(thread(id), turnId, callId));
      current = id;
      socket().answerInput(turnId, callId, result, id);
      callAll(answeredListeners, turnId, callId);
      return true;
    },
    stop: (id, stopOptions = {}) => {
      if (!change(id, applyLocalStop(thread(id), stopOptions.discard === true, now()))) {
        return false;
      }
      sendStops(id);
      return true;
    },
    follow: (workspaceId, follower) => {
      let set = followers.get(workspaceId);
      if (set === undefined) {
        set = new Set();
        followers.set(workspaceId, set);
        socket().subscribe(workspaceId);
        if (resubscribeTimer === undefined) {
          resubscribe();
        }
      }
      set.add(follower);
      const mine = set;
      return () => {
        mine.delete(follower);
        if (mine.size > 0 || followers.get(workspaceId) !== mine) {
          return;
        }
        followers.delete(workspaceId);
        client?.unsubscribe(workspaceId);
        if (followers.size === 0) {
          stopResubscribing();
        }
      };
    },
    notifications: (listener) => {
      notificationListeners.add(listener);
      socket();
      return () => {
        notificationListeners.delete(listener);
      };
    },
    answered: (listener) => {
      answeredListeners.add(listener);
      return () => {
        answeredListeners.delete(listener);
      };
    },
    pages: (listener) => {
      pageListeners.add(listener);
      return () => {
        pageListeners.delete(listener);
      };
    },
    reset: () => {
      forgetRecords();
      notifyAll();
    },
    setTokenSource: (source) => {
      getToken = source;
    },
    clear: () => {
      client?.close();
      client = undefined;
      status = { connected: false, opened: false };
      lost = false;
      followers.clear();
      stopResubscribing();
      forgetRecords();
      notifyAll();
    },
  };
}
