// Tools a bot may use and the standing permissions it holds.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const agent = (id: string): string => `/api/v1/agents/${s(id)}`;

/** The tool catalogue, a bot's tools and its permissions. */
export const toolsApi = {
  /** Every tool a bot can be given. */
  catalog: () => api.get('/api/v1/tools'),
  /** The public tool catalogue, still sent with the token. */
  publicCatalog: () => api.get('/api/v1/public/tools'),
  /** A bot's tool switches. */
  agentTools: (id: string) => api.get(`${agent(id)}/tools`),
  /** Replaces a bot's tool switches. */
  setAgentTools: (id: string, body: unknown) => api.put(`${agent(id)}/tools`, body),
  /** A bot's standing permissions. */
  permissions: (id: string) => api.get(`${agent(id)}/permissions`),
  /** Grants a standing permission. */
  grantPermission: (id: string, body: unknown) => api.post(`${agent(id)}/permissions`, body),
  /** Takes a standing permission away. */
  removePermission: (id: string, permission: string) =>
    api.delete(`${agent(id)}/permissions/${s(permission)}`),
  /** Requests waiting for a person's decision. */
  approvals: () => api.get('/api/v1/chat/approvals'),
};
