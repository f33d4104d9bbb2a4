// Group chats of people and bots.
import { array, bool, object, oneOf, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** Who answers a message that mentions no bot: the most relevant bot or the lead. */
export type ReplyMode = 'AUTO' | 'LEAD';

/** A bot of a group. */
export interface WireGroupBot {
  readonly id: string;
  readonly name: string;
  readonly title: string;
}

/** A person of a group; `role` "OWNER" marks the one who made it. */
export interface WireGroupPerson {
  readonly id: string;
  readonly name: string;
  readonly role: string;
}

/** A group chat. */
export interface WireGroup {
  readonly id: string;
  readonly name: string;
  readonly bots: readonly WireGroupBot[];
  readonly people: readonly WireGroupPerson[];
  readonly reply_mode: ReplyMode;
  readonly lead_bot_id: string;
  readonly can_manage: boolean;
}

const wireGroup: Decoder<WireGroup> = object({
  id: str,
  name: str,
  bots: array(object({ id: str, name: str, title: str })),
  people: array(object({ id: str, name: str, role: str })),
  reply_mode: oneOf('AUTO', 'LEAD'),
  lead_bot_id: str,
  can_manage: bool,
});

/** What a new group is made of. */
export interface NewGroup {
  readonly name: string;
  readonly bot_ids: readonly string[];
  readonly user_ids: readonly string[];
  readonly reply_mode: ReplyMode;
  readonly lead_bot_id: string;
}

/** One change of a group: its name, or who answers. */
export type GroupChange =
  { readonly name: string } | { readonly reply_mode: ReplyMode; readonly lead_bot_id: string };

const group = (id: string): string => `/api/v1/groups/${s(id)}`;

/** Group chats and their members. */
export const groupsApi = {
  /** The workspace's groups the person belongs to. */
  list: (org: string) => answer(array(wireGroup), api.get('/api/v1/groups', { org_id: org })),
  /** One group. */
  get: (id: string) => answer(wireGroup, api.get(group(id))),
  /** Makes a group. */
  create: (org: string, fields: NewGroup) =>
    answer(wireGroup, api.post('/api/v1/groups', { ...fields, org_id: org })),
  /** Renames a group or changes who answers. */
  update: (id: string, change: GroupChange) => answer(wireGroup, api.patch(group(id), change)),
  /** Deletes a group. */
  remove: (id: string) => api.delete(group(id)),
  /** Adds one bot or one person. */
  addMembers: (id: string, body: { bot_ids: [string] } | { user_ids: [string] }) =>
    answer(wireGroup, api.post(`${group(id)}/members`, body)),
  /** Takes a bot out. */
  removeBot: (id: string, agent: string) =>
    answer(wireGroup, api.delete(`${group(id)}/bots/${s(agent)}`)),
  /** Takes a person out; the person's own id leaves the group. */
  removePerson: (id: string, person: string) => api.delete(`${group(id)}/people/${s(person)}`),
  /** The latest messages. */
  messages: (id: string, limit = 50) => api.get(`${group(id)}/messages`, { limit: String(limit) }),
};
