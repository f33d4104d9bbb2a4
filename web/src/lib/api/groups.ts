// Group chats of people and bots.
import { array, object, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A group chat, as far as the crew list needs it. */
export interface WireGroup {
  readonly id: string;
  readonly name: string;
  readonly agent_ids?: readonly string[];
}

const wireGroup: Decoder<WireGroup> = object({
  id: str,
  name: str,
  agent_ids: optional(array(str)),
});

const group = (id: string): string => `/api/v1/groups/${s(id)}`;

/** Group chats and their members. */
export const groupsApi = {
  /** The workspace's groups. */
  list: (org: string) => answer(array(wireGroup), api.get('/api/v1/groups', { org_id: org })),
  /** One group. */
  get: (id: string) => api.get(group(id)),
  /** Makes a group. */
  create: (body: unknown) => api.post('/api/v1/groups', body),
  /** Renames or changes a group. */
  update: (id: string, body: unknown) => api.patch(group(id), body),
  /** Deletes a group. */
  remove: (id: string) => api.delete(group(id)),
  /** Adds bots and people. */
  addMembers: (id: string, body: unknown) => api.post(`${group(id)}/members`, body),
  /** Takes a bot out. */
  removeBot: (id: string, agent: string) => api.delete(`${group(id)}/bots/${s(agent)}`),
  /** Takes a person out. */
  removePerson: (id: string, person: string) => api.delete(`${group(id)}/people/${s(person)}`),
  /** The latest messages. */
  messages: (id: string, limit = 50) => api.get(`${group(id)}/messages`, { limit: String(limit) }),
};
