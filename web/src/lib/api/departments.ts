// Departments that sort the crew list.
import { array, bool, num, object, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** What can be placed in a department. */
export type DepartmentItemKind = 'bot' | 'group';

/** A department of the crew list. */
export interface WireDepartment {
  readonly id: string;
  readonly name: string;
  readonly position: number;
  readonly bot_ids: readonly string[];
  readonly group_ids: readonly string[];
}

const wireDepartment: Decoder<WireDepartment> = object({
  id: str,
  name: str,
  position: num,
  bot_ids: array(str),
  group_ids: array(str),
});

/** The workspace's departments and whether the person may change them. */
export interface WireDepartmentList {
  readonly departments: readonly WireDepartment[];
  readonly can_manage: boolean;
}

const wireDepartmentList: Decoder<WireDepartmentList> = object({
  departments: array(wireDepartment),
  can_manage: bool,
});

const department = (id: string): string => `/api/v1/departments/${s(id)}`;
const item = (id: string, kind: DepartmentItemKind, itemId: string): string =>
  `${department(id)}/${kind === 'bot' ? 'bots' : 'groups'}/${s(itemId)}`;

/** Departments and what is placed in them. */
export const departmentsApi = {
  /** The workspace's departments. */
  list: (org: string) =>
    answer(wireDepartmentList, api.get('/api/v1/departments', { org_id: org })),
  /** Makes a department. */
  create: (body: unknown) => answer(wireDepartment, api.post('/api/v1/departments', body)),
  /** Renames or changes a department. */
  update: (id: string, body: unknown) => answer(wireDepartment, api.patch(department(id), body)),
  /** Deletes a department. */
  remove: (id: string) => api.delete(department(id)),
  /** Places a bot or group in a department. */
  place: (id: string, kind: DepartmentItemKind, itemId: string) =>
    answer(wireDepartment, api.put(item(id, kind, itemId), {})),
  /** Takes a bot or group out of a department. */
  unplace: (id: string, kind: DepartmentItemKind, itemId: string) =>
    answer(wireDepartment, api.delete(item(id, kind, itemId))),
};
