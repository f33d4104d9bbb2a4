// A notifications API and socket feed that tests drive by hand.
import { vi } from 'vitest';
import type { NotificationEvent } from '../live/frames.ts';
import type { NotificationFeed, NotificationsApi } from './notification-store.ts';
import type { WireNotification } from './records.ts';

/** A notification of `id` created at `at`, unread unless told. */
export function note(
  id: string,
  extra: Partial<WireNotification> = {},
  at = '2025-03-10T12:00:00.000Z',
): WireNotification {
  return { id, kind: 'approval', title: `Title ${id}`, read_at: null, created_at: at, ...extra };
}

/** An API answering `pages` in order to list calls, and a feed whose events the test sends. */
export function fakes(pages: readonly unknown[]) {
  let page = 0;
  const api = {
    list: vi.fn<NotificationsApi['list']>(() =>
      Promise.resolve(pages[Math.min(page++, pages.length - 1)]),
    ),
    markRead: vi.fn<NotificationsApi['markRead']>(() => Promise.resolve({ unread: 0 })),
    markAllRead: vi.fn<NotificationsApi['markAllRead']>(() => Promise.resolve({ unread: 0 })),
  } satisfies NotificationsApi;
  const listeners = new Set<(event: NotificationEvent) => void>();
  const feed: NotificationFeed = {
    notifications: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
  const send = (event: NotificationEvent): void => {
    for (const listener of [...listeners]) {
      listener(event);
    }
  };
  return { api, feed, send };
}
