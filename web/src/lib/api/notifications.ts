// The person's notifications and the devices that receive them.
import { api } from './caller.ts';
import { filterQuery, nonEmpty, type Filters } from './query.ts';

/** Notifications. */
export const notificationsApi = {
  /** Notifications; absent, empty and false filters are left out. */
  list: (filters?: Filters) =>
    api.get('/api/v1/notifications', nonEmpty(filterQuery(filters, 'C'))),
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
