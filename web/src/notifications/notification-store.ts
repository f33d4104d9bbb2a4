// One live notification list per signed-in person, shared by the bell and the toasts so the
// list is loaded once and each socket event is applied once.
import type { Filters } from '../lib/api/query.ts';
import type { NotificationEvent } from '../live/frames.ts';
import { pageCache } from '../state/cache.ts';
import {
  appendPage,
  applyArrival,
  applyRead,
  markEveryRead,
  markOneRead,
  PAGE_SIZE,
  readPage,
} from './list-ops.ts';
import type { NotificationList, WireNotification } from './records.ts';

/** The notification operations the list needs. */
export interface NotificationsApi {
  readonly list: (filters?: Filters) => Promise<unknown>;
  readonly markRead: (ids: readonly string[]) => Promise<unknown>;
  readonly markAllRead: () => Promise<unknown>;
}

/** Where socket notification events come from (the page's conversation hub). */
export interface NotificationFeed {
  readonly notifications: (listener: (event: NotificationEvent) => void) => () => void;
}

/** The list as screens see it. */
export interface NotificationListState extends NotificationList {
  readonly loaded: boolean;
  readonly error: unknown;
  readonly loadingMore: boolean;
}

/** Called once for every arriving notification, replies included. */
export type ArrivalListener = (n: WireNotification) => void;

/** A person's live list with its operations. */
export interface NotificationStore {
  readonly snapshot: () => NotificationListState;
  /** Follows changes; the first follower starts the load and the socket feed. */
  readonly subscribe: (listener: () => void) => () => void;
  readonly onArrival: (listener: ArrivalListener) => () => void;
  readonly reload: () => void;
  readonly loadMore: () => void;
  readonly markRead: (id: string) => void;
  readonly markAllRead: () => void;
}

/** The state before anything is loaded. */
export const EMPTY_LIST: NotificationListState = {
  notifications: [],
  unread: 0,
  hasMore: false,
  loaded: false,
  error: undefined,
  loadingMore: false,
};

/** Makes the live list of one person; `cacheKey` shares the first load across the page. */
export function createNotificationStore(
  api: NotificationsApi,
  feed: NotificationFeed,
  cacheKey: string,
  now: () => string = () => new Date().toISOString(),
): NotificationStore {
  let state: NotificationListState = EMPTY_LIST;
  const listeners = new Set<() => void>();
  const arrivals = new Set<ArrivalListener>();
  let stopFeed: (() => void) | undefined;
  // Each first-page load and each paging request belongs to one generation; a reload starts a new
  // one so the answer of a superseded request is dropped.
  let generation = 0;

  const set = (next: NotificationListState): void => {
    if (next === state) {
      return;
    }
    state = next;
    for (const listener of [...listeners]) {
      listener();
    }
  };
  const change = (fn: (list: NotificationListState) => NotificationList): void => {
    const next = fn(state);
    if (next !== state) {
      set({ ...state, ...next });
    }
  };

  const load = (fresh: boolean): void => {
    const mine = ++generation;
    const fetch = () => api.list({ limit: PAGE_SIZE });
    const request = fresh ? fetch() : pageCache.singleFlight(cacheKey, fetch);
    request.then(
      (answer) => {
        if (mine === generation) {
          set({ ...readPage(answer), loaded: true, error: undefined, loadingMore: false });
        }
      },
      (error: unknown) => {
        if (mine === generation) {
          // A list already on screen stays; only a first load shows the failure.
          set(state.loaded ? { ...state, loadingMore: false } : { ...EMPTY_LIST, error });
        }
      },
    );
  };

  const onEvent = (event: NotificationEvent): void => {
    if (event.type === 'resync') {
      load(true);
      return;
    }
    if (event.type === 'notifications_read') {
      const frame = { ids: event.ids, all: event.all, unread: event.unread };
      change((list) => applyRead(list, frame, now()));
      return;
    }
    // A new notification, decoded where the frame arrived into the list's own record.
    const n: WireNotification = event.notification;
    change((list) => applyArrival(list, n, event.unread));
    for (const listener of [...arrivals]) {
      listener(n);
    }
  };

  return {
    snapshot: () => state,
    subscribe: (listener) => {
      listeners.add(listener);
      if (stopFeed === undefined) {
        stopFeed = feed.notifications(onEvent);
        if (!state.loaded) {
          load(false);
        }
      }
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && stopFeed !== undefined) {
          stopFeed();
          stopFeed = undefined;
        }
      };
    },
    onArrival: (listener) => {
      arrivals.add(listener);
      return () => {
        arrivals.delete(listener);
      };
    },
    reload: () => {
      load(true);
    },
    loadMore: () => {
      const last = state.notifications.at(-1);
      if (!state.hasMore || state.loadingMore || last === undefined) {
        return;
      }
      const mine = generation;
      set({ ...state, loadingMore: true });
      api.list({ limit: PAGE_SIZE, before: last.created_at }).then(
        (answer) => {
          if (mine === generation) {
            const page = readPage(answer);
            set({
              ...state,
              ...appendPage(state, page.notifications, page.hasMore),
              loadingMore: false,
            });
          }
        },
        () => {
          if (mine === generation) {
            set({ ...state, loadingMore: false });
          }
        },
      );
    },
    markRead: (id) => {
      const before = state;
      change((list) => markOneRead(list, id, now()));
      if (state === before) {
        return;
      }
      api.markRead([id]).then(
        (answer) => {
          const unread = (answer as { unread?: unknown } | null)?.unread;
          if (typeof unread === 'number') {
            set({ ...state, unread });
          }
        },
        () => undefined,
      );
    },
    markAllRead: () => {
      change((list) => markEveryRead(list, now()));
      api.markAllRead().catch(() => {
        load(true);
      });
    },
  };
}
