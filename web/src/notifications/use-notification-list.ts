// The signed-in person's notification list for components, kept live from the chat socket.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { pageConnection } from '../live/page.ts';
import { onSessionReset } from '../session/resets.ts';
import {
  createNotificationStore,
  EMPTY_LIST,
  type ArrivalListener,
  type NotificationFeed,
  type NotificationListState,
  type NotificationsApi,
  type NotificationStore,
} from './notification-store.ts';

const stores = new Map<string, NotificationStore>();

onSessionReset(() => {
  stores.clear();
});

/** The list of a person, made on first use and dropped with the session. */
export function notificationStore(
  api: NotificationsApi,
  userId: string,
  feed: NotificationFeed = pageConnection(),
): NotificationStore {
  const key = `notifications:${userId}`;
  let store = stores.get(key);
  if (store === undefined) {
    store = createNotificationStore(api, feed, key);
    stores.set(key, store);
  }
  return store;
}

/** The list fields and operations of {@link useNotificationList}. */
export interface NotificationListHandle extends NotificationListState {
  readonly loadMore: () => void;
  readonly markRead: (id: string) => void;
  readonly markAllRead: () => void;
  readonly reload: () => void;
}

const ignore = (): void => undefined;
const noSubscription = (): (() => void) => ignore;
const emptySnapshot = (): NotificationListState => EMPTY_LIST;

/**
 * The person's notifications (none while signed out); `onArrival` hears every arriving
 * notification once, replies included.
 */
export function useNotificationList(
  api: NotificationsApi,
  userId: string | undefined,
  onArrival?: ArrivalListener,
  feed?: NotificationFeed,
): NotificationListHandle {
  const store = userId === undefined ? undefined : notificationStore(api, userId, feed);
  const state = useSyncExternalStore(
    store?.subscribe ?? noSubscription,
    store?.snapshot ?? emptySnapshot,
  );
  const arrival = useRef(onArrival);
  useEffect(() => {
    arrival.current = onArrival;
  });
  const wantsArrivals = onArrival !== undefined;
  useEffect(() => {
    if (store === undefined || !wantsArrivals) {
      return undefined;
    }
    return store.onArrival((n) => {
      arrival.current?.(n);
    });
  }, [store, wantsArrivals]);
  return {
    ...state,
    loadMore: store?.loadMore ?? ignore,
    markRead: store?.markRead ?? ignore,
    markAllRead: store?.markAllRead ?? ignore,
    reload: store?.reload ?? ignore,
  };
}
