// Memories across a workspace: shared ones and each bot's.
import { api } from './caller.ts';
import { nonEmpty, pathWithQuery, segment as s } from './query.ts';

// Blank searches are not sent, and sent ones lose their outer blanks.
function search(text: string | undefined): Record<string, string> {
  const q = text?.trim() ?? '';
  return q === '' ? {} : { q };
}

/** Shared and per-bot memories. */
export const memoryApi = {
  /** Every memory of the workspace, optionally searched. */
  overview: (org: string, text?: string) =>
    api.get('/api/v1/memory', { org_id: org, ...search(text) }),
  /** One bot's memories, optionally searched. */
  forBot: (agent: string, text?: string) =>
    api.get(`/api/v1/agents/${s(agent)}/memory`, nonEmpty(search(text))),
  /** Teaches a bot something. */
  add: (agent: string, body: unknown) => api.post(`/api/v1/agents/${s(agent)}/memory`, body),
  /** Adds a memory every bot of the workspace shares. */
  addShared: (org: string, content: string) => api.post('/api/v1/memory', { org_id: org, content }),
  /** Rewrites a memory. */
  update: (item: string, content: string) => api.patch(`/api/v1/memory/${s(item)}`, { content }),
  /** Forgets a memory. */
  forget: (item: string) => api.delete(`/api/v1/memory/${s(item)}`),
  /** Forgets everything a bot remembers. */
  wipeBot: (agent: string) => api.delete(`/api/v1/agents/${s(agent)}/memory`),
  /** Forgets every shared memory of the workspace. */
  wipeShared: (org: string) => api.delete(pathWithQuery('/api/v1/memory/shared', { org_id: org })),
};
