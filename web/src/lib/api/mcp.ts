// Outside tool servers a workspace connects its bots to.
import { api } from './caller.ts';
import { pathWithQuery, segment as s } from './query.ts';

// The workspace rides in the path, and only when one is given.
const scoped = (path: string, org?: string): string =>
  org === undefined ? path : pathWithQuery(path, { org_id: org });

/** Tool servers, a bot's servers and the person's connections. */
export const mcpApi = {
  /** Servers anyone may connect. */
  publicServers: () => api.get('/api/v1/public/mcp/servers'),
  /** Servers available, for a workspace when one is given. */
  servers: (org?: string) => api.get(scoped('/api/v1/mcp/servers', org)),
  /** The servers a bot uses. */
  agentServers: (agent: string) => api.get(`/api/v1/agents/${s(agent)}/mcp`),
  /** Replaces the servers a bot uses. */
  setAgentServers: (agent: string, body: unknown) =>
    api.put(`/api/v1/agents/${s(agent)}/mcp`, body),
  /** Connections made, for a workspace when one is given. */
  connections: (org?: string) => api.get(scoped('/api/v1/mcp/connections', org)),
  /** Starts a connection that finishes in the browser. */
  startConnection: (body: unknown) => api.post('/api/v1/mcp/connections/start', body),
  /** Ends a connection. */
  disconnect: (connection: string) => api.delete(`/api/v1/mcp/connections/${s(connection)}`),
};
