// Departments that sort the crew list.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** What can be placed in a department. */
export type DepartmentItemKind = 'bot' | 'group';

const department = (id: string): string => `/api/v1/departments/${s(id)}`;
const item = (id: string, kind: DepartmentItemKind, itemId: string): string =>
  `${department(id)}/${kind === 'bot' ? 'bots' : 'groups'}/${s(itemId)}`;

/** Departments and what is placed in them. */
export const departmentsApi = {
  /** The workspace's departments. */
  list: (org: string) => api.get('/api/v1/departments', { org_id: org }),
  /** Makes a department. */
  create: (body: unknown) => api.post('/api/v1/departments', body),
  /** Renames or changes a department. */
  update: (id: string, body: unknown) => api.patch(department(id), body),
  /** Deletes a department. */
  remove: (id: string) => api.delete(department(id)),
  /** Places a bot or group in a department. */
  place: (id: string, kind: DepartmentItemKind, itemId: string) =>
    api.put(item(id, kind, itemId), {}),
  /** Takes a bot or group out of a department. */
  unplace: (id: string, kind: DepartmentItemKind, itemId: string) =>
    api.delete(item(id, kind, itemId)),
};
