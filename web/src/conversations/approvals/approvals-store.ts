// The page's approvals list: fetched on first use, every ten seconds and when the window gains
// focus, with answers (from any screen, or from another device through the socket) taken out at
// once and kept hidden while the service catches up.
import { useMemo, useSyncExternalStore } from 'react';
import { approvalsApi, type WireApproval } from '../../lib/api/approvals.ts';
import { onSessionReset } from '../../session/resets.ts';
import { pageCache } from '../../state/cache.ts';
import type { Decision, InputResult } from '../../live/frames.ts';
import { pageConnection } from '../../live/page.ts';
import { conversationHub } from '../hubs.ts';
import {
  answerKey,
  remember,
  toApproval,
  visibleApprovals,
  type AnsweredMemory,
  type Approval,
} from './entries.ts';

/** The cache key of the list. */
export const APPROVALS_KEY = 'chat-approvals';

/** How often the list is fetched while shown. */
export const APPROVALS_POLL_MS = 10_000;

/** What screens read of the list. */
export interface ApprovalsSnapshot {
  /** Every entry as last fetched, answered ones taken out; undefined before the first load. */
  readonly entries: readonly Approval[] | undefined;
  readonly answered: AnsweredMemory;
  /** The last fetch's failure, cleared by the next success. */
  readonly error: unknown;
  /** When the snapshot was made: answers hide entries until this passes their hiding time. */
  readonly at: number;
}

/** What the store needs from the page; tests hand in their own. */
export interface ApprovalsDeps {
  readonly fetch: () => Promise<readonly WireApproval[]>;
  readonly now: () => number;
  /** Tells of every answer, made here or elsewhere; returns the way to stop. */
  readonly onAnswered: (listener: (turnId: string, callId: string) => void) => () => void;
  /** Calls back every `ms`, and when the window gains focus; returns the way to stop. */
  readonly onTick: (ms: number, tick: () => void) => () => void;
}

/** The approvals list of the page. */
export interface ApprovalsStore {
  readonly snapshot: () => ApprovalsSnapshot;
  /** The first subscriber starts the polling and the last one stops it. */
  readonly subscribe: (listener: () => void) => () => void;
  readonly reload: () => Promise<void>;
  /** Takes an answered request out at once and hides it from polls for a while. */
  readonly answered: (turnId: string, callId: string) => void;
  /** Forgets everything, for another person. */
  readonly clear: () => void;
}

/** Makes an approvals store over its dependencies. */
export function createApprovalsStore(deps: ApprovalsDeps): ApprovalsStore {
  let state: ApprovalsSnapshot = {
    entries: pageCache.read(APPROVALS_KEY, false) as readonly Approval[] | undefined,
    answered: new Map(),
    error: undefined,
    at: deps.now(),
  };
  const listeners = new Set<() => void>();
  let attempt = 0;
  let stop: (() => void) | undefined;

  const publish = (next: ApprovalsSnapshot): void => {
    state = next;
    pageCache.write(APPROVALS_KEY, next.entries, false);
    for (const listener of [...listeners]) {
      listener();
    }
  };

  const reload = async (): Promise<void> => {
    attempt += 1;
    const id = attempt;
    try {
      const wire = await deps.fetch();
      if (id !== attempt) {
        return;
      }
      const now = deps.now();
      const list: readonly WireApproval[] = Array.isArray(wire) ? wire : [];
      const entries = list.map((w) => toApproval(w, now));
      publish({ ...state, entries, error: undefined, at: now });
    } catch (error: unknown) {
      if (id === attempt) {
        publish({ ...state, error, at: deps.now() });
      }
    }
  };

  const answered = (turnId: string, callId: string): void => {
    const key = answerKey(turnId, callId);
    const now = deps.now();
    publish({
      ...state,
      at: now,
      answered: remember(state.answered, turnId, callId, now),
      entries: state.entries?.filter((e) => answerKey(e.id, e.callId) !== key),
    });
  };

  const start = (): (() => void) => {
    const stopAnswers = deps.onAnswered(answered);
    const stopTicks = deps.onTick(APPROVALS_POLL_MS, () => void reload());
    void reload();
    return () => {
      stopAnswers();
      stopTicks();
    };
  };

  return {
    snapshot: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      stop ??= start();
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && stop !== undefined) {
          stop();
          stop = undefined;
        }
      };
    },
    reload,
    answered,
    clear: () => {
      attempt += 1;
      publish({ entries: undefined, answered: new Map(), error: undefined, at: deps.now() });
    },
  };
}

const pageDeps: ApprovalsDeps = {
  fetch: () => approvalsApi.list(),
  now: () => Date.now(),
  onAnswered: (listener) => pageConnection().answered(listener),
  onTick: (ms, tick) => {
    const timer = window.setInterval(tick, ms);
    window.addEventListener('focus', tick);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('focus', tick);
    };
  },
};

/** The page's approvals store. */
export const approvalsStore: ApprovalsStore = createApprovalsStore(pageDeps);

onSessionReset(() => {
  approvalsStore.clear();
});

/** The approvals of a workspace as shown. */
export interface WorkspaceApprovals {
  /** The entries of the crew's bots, newest first. */
  readonly entries: readonly Approval[];
  /** False until the list and the crew have both loaded once. */
  readonly loaded: boolean;
  readonly error: unknown;
  readonly reload: () => void;
}

/** The approvals waiting on the person from the bots of `crew` (undefined while it loads). */
export function useApprovals(crew: readonly string[] | undefined): WorkspaceApprovals {
  const snap = useSyncExternalStore(approvalsStore.subscribe, approvalsStore.snapshot);
  const crewKey = crew?.join('\u0000');
  const entries = useMemo(
    () =>
      visibleApprovals(
        snap.entries ?? [],
        snap.answered,
        crewKey === undefined ? undefined : new Set(crewKey.split('\u0000')),
        snap.at,
      ),
    [snap, crewKey],
  );
  return {
    entries,
    loaded: snap.entries !== undefined && crew !== undefined,
    error: snap.error,
    reload: () => void approvalsStore.reload(),
  };
}

/** Answers a permission request of the list over the chat socket. */
export function answerApproval(entry: Approval, conversation: string, decision: Decision): void {
  conversationHub().answer(conversation, entry.id, entry.callId, decision);
}

/** Answers (or, with no result, cancels) a question of the list over the chat socket. */
export function answerQuestion(
  entry: Approval,
  conversation: string,
  result: InputResult | undefined,
): void {
  conversationHub().answerInput(conversation, entry.id, entry.callId, result);
}
