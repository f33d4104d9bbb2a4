// The audit log of a workspace.
import { api } from './caller.ts';
import { filterQuery, nonEmpty, segment as s, type Filters } from './query.ts';

/** The workspace's audit log. */
export const auditApi = {
  /** Log entries; absent, empty, null and false filters are left out. */
  list: (org: string, filters?: Filters) =>
    api.get(`/api/v1/organizations/${s(org)}/audit`, nonEmpty(filterQuery(filters, 'B'))),
};
