// Standing jobs of the bots.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const routine = (id: string): string => `/api/v1/routines/${s(id)}`;

/** Routines and their runs. */
export const routinesApi = {
  /** The workspace's routines. */
  list: (org: string) => api.get('/api/v1/routines', { org_id: org }),
  /** One routine. */
  get: (id: string) => api.get(routine(id)),
  /** Makes a routine. */
  create: (body: unknown) => api.post('/api/v1/routines', body),
  /** Changes a routine. */
  update: (id: string, body: unknown) => api.patch(routine(id), body),
  /** Deletes a routine. */
  remove: (id: string) => api.delete(routine(id)),
  /** Runs a routine now. */
  runNow: (id: string) => api.post(`${routine(id)}/run`),
  /** Stops a running routine. */
  stop: (id: string) => api.post(`${routine(id)}/stop`),
  /** The latest runs. */
  runs: (id: string, limit = 20) => api.get(`${routine(id)}/runs`, { limit: String(limit) }),
};
