// The React side of the hub: a screen-facing view of one conversation, and re-rendering when
// conversations change or when their activity state moves on with time.
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import type { ConversationHub } from './hub/hub.ts';
import type { ChatMessage, ConversationRecord } from './hub/records.ts';
import { conversationHub } from './hubs.ts';
import { setLongTimeout } from '../lib/long-timeout.ts';
import type { Decision, InputResult, WireChatFile } from '../live/frames.ts';

/** What a screen sees of one conversation, with its operations bound to it. */
export interface ConversationViewModel {
  readonly messages: readonly ChatMessage[];
  readonly streaming: boolean;
  readonly connected: boolean;
  /** The connection was up before and is down now. */
  readonly reconnecting: boolean;
  readonly historyLoaded: boolean;
  readonly error: string | undefined;
  readonly send: (
    text: string,
    options?: { readonly voice?: boolean; readonly files?: readonly WireChatFile[] },
  ) => boolean;
  readonly answer: (turnId: string, callId: string, decision: Decision) => boolean;
  readonly answerInput: (
    turnId: string,
    callId: string,
    result: InputResult | undefined,
  ) => boolean;
  readonly stop: (options?: { readonly discard?: boolean }) => boolean;
}

type State = Pick<
  ConversationViewModel,
  'messages' | 'streaming' | 'connected' | 'reconnecting' | 'historyLoaded' | 'error'
>;

/** The view of a conversation; showing it opens it (again) on the socket. */
export function useConversation(
  conversationId: string,
  hub: ConversationHub = conversationHub(),
): ConversationViewModel {
  const cache = useRef<{ record: unknown; status: unknown; state: State } | undefined>(undefined);
  const snapshot = useCallback((): State => {
    const record = hub.thread(conversationId);
    const status = hub.status();
    const kept = cache.current;
    if (kept?.record === record && kept.status === status) {
      return kept.state;
    }
    const state: State = {
      messages: record.messages,
      streaming: record.streaming,
      connected: status.connected,
      reconnecting: status.opened && !status.connected,
      historyLoaded: record.historyLoaded,
      error: record.error,
    };
    cache.current = { record, status, state };
    return state;
  }, [hub, conversationId]);
  const subscribe = useCallback(
    (listener: () => void) => hub.subscribe(conversationId, listener),
    [hub, conversationId],
  );
  const state = useSyncExternalStore(subscribe, snapshot, snapshot);

  useEffect(() => {
    hub.show(conversationId);
  }, [hub, conversationId]);

  return useMemo(
    () => ({
      ...state,
      send: (text, options) => hub.send(conversationId, text, options),
      answer: (turnId, callId, decision) => hub.answer(conversationId, turnId, callId, decision),
      answerInput: (turnId, callId, result) =>
        hub.answerInput(conversationId, turnId, callId, result),
      stop: (options) => hub.stop(conversationId, options),
    }),
    [state, hub, conversationId],
  );
}

/** How long after a state's moment of change a screen looks again. */
export const REEVALUATE_AFTER_MS = 50;

/** A value computed from some conversations at a moment, and when it next changes by itself. */
export interface Timed<T> {
  readonly value: T;
  readonly nextChange: number | undefined;
}

/**
 * A value of several conversations that also changes with time: recomputed whenever one of them
 * changes and again just after the moment the computation says it next changes. `same` decides
 * when a recomputed value may keep the old one, so the caller only re-renders for real changes.
 */
export function useTimedValue<T>(
  hub: ConversationHub,
  conversationIds: readonly string[],
  compute: (records: readonly ConversationRecord[], now: number) => Timed<T>,
  same: (a: T, b: T) => boolean,
): T {
  const key = conversationIds.join('\n');
  const kept = useRef<{ key: string; hub: ConversationHub; timed: Timed<T> } | undefined>(
    undefined,
  );
  const read = useCallback((): Timed<T> => {
    const ids = key === '' ? [] : key.split('\n');
    const timed = compute(
      ids.map((id) => hub.thread(id)),
      Date.now(),
    );
    const old = kept.current;
    if (
      old?.key === key &&
      old.hub === hub &&
      old.timed.nextChange === timed.nextChange &&
      same(old.timed.value, timed.value)
    ) {
      return old.timed;
    }
    kept.current = { key, hub, timed };
    return timed;
  }, [hub, key, compute, same]);
  const subscribe = useCallback(
    (listener: () => void) => {
      let cancel: (() => void) | undefined;
      const schedule = (): void => {
        cancel?.();
        cancel = undefined;
        const at = read().nextChange;
        if (at !== undefined) {
          // A request can expire weeks ahead, beyond what a plain timer counts.
          cancel = setLongTimeout(
            () => {
              listener();
              schedule();
            },
            Math.max(0, at - Date.now()) + REEVALUATE_AFTER_MS,
          );
        }
      };
      const changed = (): void => {
        listener();
        schedule();
      };
      const stops = (key === '' ? [] : key.split('\n')).map((id) => hub.subscribe(id, changed));
      schedule();
      return () => {
        cancel?.();
        for (const stop of stops) {
          stop();
        }
      };
    },
    [hub, key, read],
  );
  return useSyncExternalStore(subscribe, read, read).value;
}
