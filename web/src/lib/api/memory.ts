// Memories across a workspace: shared ones and each bot's.
import { array, object, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { nonEmpty, pathWithQuery, segment as s } from './query.ts';

/** A memory item. */
export interface WireMemory {
  readonly id: string;
  readonly content: string;
  readonly source: string;
  readonly updated_at: string;
}

/** Reads a memory item. */
export const wireMemory: Decoder<WireMemory> = object({
  id: str,
  content: str,
  source: str,
  updated_at: str,
});

/** Every memory of a workspace the person sees: the shared ones, then each bot's. */
export interface WireMemoryOverview {
  readonly shared: readonly WireMemory[];
  readonly bots: readonly {
    readonly agent_id: string;
    readonly name: string;
    readonly title: string;
    readonly memories: readonly WireMemory[];
  }[];
}

const wireMemoryOverview: Decoder<WireMemoryOverview> = object({
  shared: array(wireMemory),
  bots: array(object({ agent_id: str, name: str, title: str, memories: array(wireMemory) })),
});

// Blank searches are not sent, and sent ones lose their outer blanks.
function search(text: string | undefined): Record<string, string> {
  const q = text?.trim() ?? '';
  return q === '' ? {} : { q };
}

/** Shared and per-bot memories. */
export const memoryApi = {
  /** Every memory of the workspace, optionally searched. */
  overview: (org: string, text?: string) =>
    answer(wireMemoryOverview, api.get('/api/v1/memory', { org_id: org, ...search(text) })),
  /** One bot's memories, optionally searched. */
  forBot: (agent: string, text?: string) =>
    answer(array(wireMemory), api.get(`/api/v1/agents/${s(agent)}/memory`, nonEmpty(search(text)))),
  /** Teaches a bot something. */
  add: (agent: string, body: unknown) =>
    answer(wireMemory, api.post(`/api/v1/agents/${s(agent)}/memory`, body)),
  /** Adds a memory every bot of the workspace shares. */
  addShared: (org: string, content: string) =>
    answer(wireMemory, api.post('/api/v1/memory', { org_id: org, content })),
  /** Rewrites a memory. */
  update: (item: string, content: string) =>
    answer(wireMemory, api.patch(`/api/v1/memory/${s(item)}`, { content })),
  /** Forgets a memory. */
  forget: (item: string) => api.delete(`/api/v1/memory/${s(item)}`),
  /** Forgets everything a bot remembers. */
  wipeBot: (agent: string) => api.delete(`/api/v1/agents/${s(agent)}/memory`),
  /** Forgets every shared memory of the workspace. */
  wipeShared: (org: string) => api.delete(pathWithQuery('/api/v1/memory/shared', { org_id: org })),
};
