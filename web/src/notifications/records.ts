// The notification record as the service sends it, and the list the interface keeps of them.

import type { WireNotification } from '../lib/api/notifications.ts';

export type { WireNotification };

/** The person's notification list. */
export interface NotificationList {
  readonly notifications: readonly WireNotification[];
  readonly unread: number;
  readonly hasMore: boolean;
}

/** A text field of the notification's navigation hints, when present and not empty. */
export function hint(n: WireNotification, name: string): string | undefined {
  const value = n.data?.[name];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** The bot a notification is about: its own `agent_id`, else the one of its hints. */
export function botOf(n: WireNotification): string | undefined {
  return n.agent_id !== undefined && n.agent_id !== null && n.agent_id !== ''
    ? n.agent_id
    : hint(n, 'agent_id');
}
