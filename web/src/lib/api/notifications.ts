// The person's notifications and the devices that receive them.
import {
  array,
  bool,
  dict,
  nullable,
  num,
  object,
  optional,
  str,
  unknownValue,
  type Decoder,
} from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { filterQuery, nonEmpty, type Filters } from './query.ts';

/** A notification from the service; wire names kept. */
export interface WireNotification {
  readonly id: string;
  readonly kind: string;
  readonly title: string;
  readonly body?: string | null;
  readonly agent_id?: string | null;
  readonly org_id?: string | null;
  readonly data?: Readonly<Record<string, unknown>> | null;
  readonly read_at: string | null;
  readonly created_at: string;
}

/** Reads one notification, as listed or as the socket announces it. */
export const wireNotification: Decoder<WireNotification> = object({
  id: str,
  kind: str,
  title: str,
  body: optional(nullable(str)),
  agent_id: optional(nullable(str)),
  org_id: optional(nullable(str)),
  // Navigation hints are free-form; the screens read the ones they know.
  data: optional(nullable(dict(unknownValue))),
  read_at: nullable(str),
  created_at: str,
});

/** One page of the person's notifications. */
export interface WireNotificationPage {
  readonly notifications?: readonly WireNotification[];
  readonly unread?: number;
  readonly has_more?: boolean;
}

/** Reads a page of notifications; missing counts read as none. */
export const wireNotificationPage: Decoder<WireNotificationPage> = object({
  notifications: optional(array(wireNotification)),
  unread: optional(num),
  has_more: optional(bool),
});

/** Notifications. */
export const notificationsApi = {
  /** Notifications; absent, empty and false filters are left out. */
  list: (filters?: Filters) =>
    answer(
      wireNotificationPage,
      api.get('/api/v1/notifications', nonEmpty(filterQuery(filters, 'C'))),
    ),
  /** The unread count. */
  unread: () => api.get('/api/v1/notifications/unread'),
  /** Marks notifications read. */
  markRead: (ids: readonly string[]) => api.post('/api/v1/notifications/read', { ids }),
  /** Marks every notification read. */
  markAllRead: () => api.post('/api/v1/notifications/read-all'),
  /** Registers a device for push notifications. */
  registerDevice: (body: unknown) => api.post('/api/v1/notifications/devices', body),
  /** Stops pushing to a device. */
  removeDevice: (token: string) => api.delete('/api/v1/notifications/devices', { token }),
};
