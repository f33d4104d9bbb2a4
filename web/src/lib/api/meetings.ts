// Bots sent into online meetings.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** Meetings the bots attend. */
export const meetingsApi = {
  /** The workspace's meetings, or only running ones. */
  list: (org: string, activeOnly = false) =>
    api.get('/api/v1/meetings', activeOnly ? { org_id: org, active: 'true' } : { org_id: org }),
  /** One meeting. */
  get: (id: string) => api.get(`/api/v1/meetings/${s(id)}`),
  /** Sends a bot into a meeting. */
  join: (body: unknown) => api.post('/api/v1/meetings', body),
  /** Calls a bot out of a meeting. */
  leave: (id: string) => api.post(`/api/v1/meetings/${s(id)}/leave`),
};
