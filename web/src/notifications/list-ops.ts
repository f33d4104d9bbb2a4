// Changes to the notification list, each answering a new list; the hook applies them.
import { wireNotificationPage } from '../lib/api/notifications.ts';
import { decode } from '../lib/decode.ts';
import type { NotificationList, WireNotification } from './records.ts';

/** Notifications per page. */
export const PAGE_SIZE = 30;

/** The list after a socket `notification` frame; replies never enter it. */
export function applyArrival(
  list: NotificationList,
  n: WireNotification,
  unread: unknown,
): NotificationList {
  if (n.kind === 'reply') {
    return list;
  }
  return {
    ...list,
    notifications: [n, ...list.notifications.filter((other) => other.id !== n.id)],
    unread: typeof unread === 'number' ? unread : list.unread + (n.read_at === null ? 1 : 0),
  };
}

/** The list after a `notifications_read` frame. */
export function applyRead(
  list: NotificationList,
  frame: { readonly ids?: unknown; readonly all?: unknown; readonly unread?: unknown },
  now: string,
): NotificationList {
  const all = frame.all === true;
  const ids = new Set(
    Array.isArray(frame.ids) ? frame.ids.filter((id) => typeof id === 'string') : [],
  );
  return {
    ...list,
    unread: all ? 0 : typeof frame.unread === 'number' ? frame.unread : list.unread,
    notifications: list.notifications.map((n) =>
      n.read_at === null && (all || ids.has(n.id)) ? { ...n, read_at: now } : n,
    ),
  };
}

/** The list with one notification marked read at once; the same list when there is nothing to do. */
export function markOneRead(list: NotificationList, id: string, now: string): NotificationList {
  const target = list.notifications.find((n) => n.id === id);
  if (target?.read_at !== null) {
    return list;
  }
  return {
    ...list,
    unread: Math.max(0, list.unread - 1),
    notifications: list.notifications.map((n) => (n.id === id ? { ...n, read_at: now } : n)),
  };
}

/** The list with everything read. */
export function markEveryRead(list: NotificationList, now: string): NotificationList {
  return {
    ...list,
    unread: 0,
    notifications: list.notifications.map((n) => (n.read_at === null ? { ...n, read_at: now } : n)),
  };
}

/** The list with an older page appended; ids already held are skipped. */
export function appendPage(
  list: NotificationList,
  page: readonly WireNotification[],
  hasMore: boolean,
): NotificationList {
  const held = new Set(list.notifications.map((n) => n.id));
  return {
    ...list,
    notifications: [...list.notifications, ...page.filter((n) => !held.has(n.id))],
    hasMore,
  };
}

/** Reads the service's answer to a list request. */
export function readPage(answer: unknown): NotificationList {
  const read = decode(wireNotificationPage, answer);
  const page = read.ok ? read.value : {};
  return {
    notifications: page.notifications ?? [],
    unread: page.unread ?? 0,
    hasMore: page.has_more === true,
  };
}
