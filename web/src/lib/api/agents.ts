// Bots of a workspace and their memories.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const agent = (id: string): string => `/api/v1/agents/${s(id)}`;

/** Bots: hiring, changing, letting go, and what each remembers. */
export const agentsApi = {
  /** The workspace's bots. */
  list: (org: string) => api.get('/api/v1/agents', { org_id: org }),
  /** Hires a bot. */
  create: (body: unknown) => api.post('/api/v1/agents', body),
  /** Changes a bot's settings. */
  update: (id: string, body: unknown) => api.patch(agent(id), body),
  /** Lets a bot go. */
  remove: (id: string) => api.delete(agent(id)),
  /** What a bot remembers. */
  memory: (id: string) => api.get(`${agent(id)}/memory`),
  /** Rewrites one memory. */
  updateMemory: (id: string, item: string, content: string) =>
    api.patch(`${agent(id)}/memory/${s(item)}`, { content }),
  /** Forgets one memory. */
  forgetMemory: (id: string, item: string) => api.delete(`${agent(id)}/memory/${s(item)}`),
  /** Forgets everything a bot remembers. */
  wipeMemory: (id: string) => api.delete(`${agent(id)}/memory`),
};
