// Documents the bots and people write.
import { array, int, object, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** Which pages a list asks for beyond the workspace. */
export interface PageFilter {
  readonly agentId?: string | undefined;
  readonly sessionId?: string | undefined;
}

/** A page at its newest version, with its Markdown. */
export interface WirePage {
  readonly id: string;
  readonly agent_id?: string | undefined;
  readonly title: string;
  readonly content: string;
  readonly version: number;
  readonly updated_at: string;
  /** "bot" when a bot made the last change, otherwise the person who did. */
  readonly updated_by: string;
  readonly snippet?: string | undefined;
}

/** A page as a list shows it: no content, a short excerpt. */
export interface WirePageSummary {
  readonly id: string;
  readonly title: string;
  readonly version: number;
  readonly updated_at: string;
  readonly snippet: string;
}

/** Reads a whole page. */
export const wirePage: Decoder<WirePage> = object({
  id: str,
  agent_id: optional(str),
  title: str,
  content: str,
  version: int,
  updated_at: str,
  updated_by: str,
  snippet: optional(str),
});

const wirePageSummary: Decoder<WirePageSummary> = object({
  id: str,
  title: str,
  version: int,
  updated_at: str,
  snippet: str,
});

/** What a save sends: the version the edit was based on, and the edited title and content. */
export interface PageSave {
  readonly version: number;
  readonly title: string;
  readonly content: string;
}

const page = (id: string): string => `/api/v1/pages/${s(id)}`;

/** Pages and their revisions. */
export const pagesApi = {
  /** The workspace's pages, narrowed to a bot or a conversation when given. */
  list: (org: string, filter: PageFilter = {}) =>
    answer(
      array(wirePageSummary),
      api.get('/api/v1/pages', {
        org_id: org,
        ...(filter.agentId === undefined ? {} : { agent_id: filter.agentId }),
        ...(filter.sessionId === undefined ? {} : { session_id: filter.sessionId }),
      }),
    ),
  /** One page. */
  get: (id: string) => answer(wirePage, api.get(page(id))),
  /** Writes a new page for a bot. */
  create: (agentId: string, title = 'Untitled page', content = '') =>
    answer(wirePage, api.post('/api/v1/pages', { agent_id: agentId, title, content })),
  /** Saves a page over the version it was based on. */
  update: (id: string, body: PageSave) => answer(wirePage, api.patch(page(id), body)),
  /** Deletes a page. */
  remove: (id: string) => api.delete(page(id)),
  /** Earlier versions of a page. */
  revisions: (id: string) => api.get(`${page(id)}/revisions`),
};
