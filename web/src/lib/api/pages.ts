// Documents the bots and people write.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** Which pages a list asks for beyond the workspace. */
export interface PageFilter {
  readonly agentId?: string | undefined;
  readonly sessionId?: string | undefined;
}

const page = (id: string): string => `/api/v1/pages/${s(id)}`;

/** Pages and their revisions. */
export const pagesApi = {
  /** The workspace's pages, narrowed to a bot or a conversation when given. */
  list: (org: string, filter: PageFilter = {}) =>
    api.get('/api/v1/pages', {
      org_id: org,
      ...(filter.agentId === undefined ? {} : { agent_id: filter.agentId }),
      ...(filter.sessionId === undefined ? {} : { session_id: filter.sessionId }),
    }),
  /** One page. */
  get: (id: string) => api.get(page(id)),
  /** Writes a new page. */
  create: (body: unknown) => api.post('/api/v1/pages', body),
  /** Changes a page. */
  update: (id: string, body: unknown) => api.patch(page(id), body),
  /** Deletes a page. */
  remove: (id: string) => api.delete(page(id)),
  /** Earlier versions of a page. */
  revisions: (id: string) => api.get(`${page(id)}/revisions`),
};
