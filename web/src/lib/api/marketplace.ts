// Bot templates: browsing, publishing, installing and upgrading.
import { api } from './caller.ts';
import { filterQuery, nonEmpty, segment as s, type Filters } from './query.ts';

const template = (id: string): string => `/api/v1/marketplace/templates/${s(id)}`;

/** The template marketplace. */
export const marketplaceApi = {
  /** Templates; absent, empty and null filters are left out. */
  list: (filters?: Filters) =>
    api.get('/api/v1/marketplace/templates', nonEmpty(filterQuery(filters, 'A'))),
  /** One template. */
  get: (id: string) => api.get(template(id)),
  /** One version of a template; the version number goes into the path as it is. */
  version: (id: string, version: string) => api.get(`${template(id)}/versions/${version}`),
  /** Template categories. */
  categories: () => api.get('/api/v1/marketplace/categories'),
  /** Public templates, still sent with the token. */
  publicList: (filters?: Filters) =>
    api.get('/api/v1/public/marketplace/templates', nonEmpty(filterQuery(filters, 'A'))),
  /** Public categories, still sent with the token. */
  publicCategories: () => api.get('/api/v1/public/marketplace/categories'),
  /** Templates the workspace published. */
  mine: (org: string) => api.get('/api/v1/marketplace/mine', { org_id: org }),
  /** Publishes a bot as a template. */
  publish: (body: unknown) => api.post('/api/v1/marketplace/templates', body),
  /** Publishes a new version of a template. */
  newVersion: (id: string, body?: unknown) => api.post(`${template(id)}/versions`, body ?? {}),
  /** Changes a template's listing. */
  update: (id: string, body: unknown) => api.patch(template(id), body),
  /** Takes a template down. */
  remove: (id: string) => api.delete(template(id)),
  /** Hires a bot from a template. */
  install: (id: string, body: unknown) => api.post(`${template(id)}/install`, body),
  /** Reports a template. */
  report: (id: string, body: unknown) => api.post(`${template(id)}/report`, body),
  /** What upgrading a bot to its template's newest version would change. */
  upgradePreview: (agent: string) => api.get(`/api/v1/agents/${s(agent)}/upgrade`),
  /** Upgrades a bot to its template's newest version. */
  upgrade: (agent: string, body: unknown) => api.post(`/api/v1/agents/${s(agent)}/upgrade`, body),
};
