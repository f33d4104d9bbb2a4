// The conversation hub: one per live connection. It owns the conversation records, turns the
// person's actions and the connection's conversation frames into new records, and tells screens
// what changed. Everything else the connection hears goes to its own listeners in live/.
import { conversationOfFrame } from '../../live/addressing.ts';
import type { ConnectionStatus, LiveConnection } from '../../live/connection.ts';
import type { ConversationFrame, Decision, InputResult, WireChatFile } from '../../live/frames.ts';
import { applyFrame } from './frame-rules.ts';
import { applyEcho, applyLocalStop, clearRequest, stopsDue } from './local.ts';
import { emptyRecord, type ConversationRecord } from './records.ts';

/** The connection as screens see it. */
export type HubStatus = ConnectionStatus;

/** What the hub is made with; the clock is replaceable in tests. */
export interface HubOptions {
  readonly connection: LiveConnection;
  readonly now?: () => number;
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
  /** Drops every record and the current conversation, and tells the listeners. */
  readonly reset: () => void;
}

/** Makes a hub over a connection; the connection's socket is created on first need. */
export function createHub(options: HubOptions): ConversationHub {
  const { connection } = options;
  const now = options.now ?? Date.now;

  let records = new Map<string, ConversationRecord>();
  const listeners = new Map<string, Set<() => void>>();
  let stopsSent = new Map<string, Set<string>>();
  let current: string | undefined;

  const thread = (id: string): ConversationRecord => {
    let record = records.get(id);
    if (record === undefined) {
      record = emptyRecord(id);
      records.set(id, record);
    }
    return record;
  };

  const notify = (id: string): void => {
    for (const listener of [...(listeners.get(id) ?? [])]) {
      listener();
    }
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
      connection.stop(id, stop.turnId, { discard: stop.discard });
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

  const receive = (frame: ConversationFrame): void => {
    const named = conversationOfFrame(frame);
    // A refused subscription names its workspace; it is no message's failure.
    if (named === undefined && frame.type === 'error' && frame.org_id !== undefined) {
      return;
    }
    const id = named ?? current;
    if (id === undefined) {
      return;
    }
    change(id, applyFrame(thread(id), frame, now()));
    sendStops(id);
  };

  connection.conversationFrames(receive);
  connection.onStatus(notifyAll);

  return {
    url: connection.url,
    thread,
    status: connection.status,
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
        connection.connect();
        return;
      }
      current = id;
      connection.open(id);
    },
    send: (id, text, sendOptions = {}) => {
      const trimmed = text.trim();
      const files = sendOptions.files ?? [];
      if (trimmed === '' && files.length === 0) {
        return false;
      }
      change(id, applyEcho(thread(id), trimmed, files, now()));
      current = id;
      connection.send(id, trimmed, { voice: sendOptions.voice, files });
      return true;
    },
    answer: (id, turnId, callId, decision) => {
      change(id, clearRequest(thread(id), turnId, callId));
      current = id;
      connection.answer(id, turnId, callId, decision);
      return true;
    },
    answerInput: (id, turnId, callId, result) => {
      change(id, clearRequest(thread(id), turnId, callId));
      current = id;
      connection.answerInput(id, turnId, callId, result);
      return true;
    },
    stop: (id, stopOptions = {}) => {
      if (!change(id, applyLocalStop(thread(id), stopOptions.discard === true, now()))) {
        return false;
      }
      sendStops(id);
      return true;
    },
    reset: () => {
      records = new Map();
      stopsSent = new Map();
      current = undefined;
      notifyAll();
    },
  };
}
