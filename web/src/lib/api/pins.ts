// Items pinned to the top of the crew list.
import { api } from './caller.ts';
import { pathWithQuery, segment as s } from './query.ts';

/** Pins of a workspace. */
export const pinsApi = {
  /** The workspace's pins in order. */
  list: (org: string) => api.get('/api/v1/pins', { org_id: org }),
  /** Pins an item. */
  add: (org: string, kind: string, id: string) =>
    api.post('/api/v1/pins', { org_id: org, kind, id }),
  /** Puts the pins in a new order. */
  order: (org: string, items: unknown) => api.put('/api/v1/pins', { org_id: org, items }),
  /** Unpins an item. */
  remove: (org: string, kind: string, id: string) =>
    api.delete(pathWithQuery(`/api/v1/pins/${s(kind)}/${s(id)}`, { org_id: org })),
};
