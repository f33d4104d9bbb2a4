// Bots of a workspace and their memories.
import { array, bool, num, object, oneOf, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { wireMemory } from './memory.ts';
import { segment as s } from './query.ts';

/** What the signed-in person may do with a bot. */
export type AccessType = 'OWNER' | 'EDITOR' | 'VIEWER';

/** A bot record. */
export interface WireAgent {
  readonly id: string;
  readonly name: string;
  readonly title: string;
  readonly instruction: string;
  readonly icon: string;
  readonly model: string;
  readonly access_type: AccessType;
  readonly created_at: string;
  readonly updated_at: string;
  readonly last_chat_at?: string;
  readonly category?: { readonly key: string; readonly name: string };
  readonly upgrade_available?: boolean;
  readonly source_template_id?: string;
  readonly source_version?: number;
  readonly published_template_id?: string;
}

/** Reads a bot record. */
export const wireAgent: Decoder<WireAgent> = object({
  id: str,
  name: str,
  title: str,
  instruction: str,
  icon: str,
  model: str,
  access_type: oneOf('OWNER', 'EDITOR', 'VIEWER'),
  created_at: str,
  updated_at: str,
  last_chat_at: optional(str),
  category: optional(object({ key: str, name: str })),
  upgrade_available: optional(bool),
  source_template_id: optional(str),
  source_version: optional(num),
  published_template_id: optional(str),
});

const agent = (id: string): string => `/api/v1/agents/${s(id)}`;

/** Bots: hiring, changing, letting go, and what each remembers. */
export const agentsApi = {
  /** The workspace's bots. */
  list: (org: string) => answer(array(wireAgent), api.get('/api/v1/agents', { org_id: org })),
  /** Hires a bot. */
  create: (body: unknown) => answer(wireAgent, api.post('/api/v1/agents', body)),
  /** Changes a bot's settings. */
  update: (id: string, body: unknown) => answer(wireAgent, api.patch(agent(id), body)),
  /** Lets a bot go. */
  remove: (id: string) => api.delete(agent(id)),
  /** What a bot remembers. */
  memory: (id: string) => answer(array(wireMemory), api.get(`${agent(id)}/memory`)),
  /** Rewrites one memory. */
  updateMemory: (id: string, item: string, content: string) =>
    answer(wireMemory, api.patch(`${agent(id)}/memory/${s(item)}`, { content })),
  /** Forgets one memory. */
  forgetMemory: (id: string, item: string) => api.delete(`${agent(id)}/memory/${s(item)}`),
  /** Forgets everything a bot remembers. */
  wipeMemory: (id: string) => api.delete(`${agent(id)}/memory`),
};
