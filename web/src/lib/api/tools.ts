// Tools a bot may use and the standing permissions it holds.
import { array, bool, object, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { wireApproval } from './approvals.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A tool a bot has or may be given; `enabled` only on optional ones. */
export interface WireTool {
  readonly key: string;
  readonly name: string;
  readonly description: string;
  readonly enabled?: boolean;
}

/** A bot's tools: those it always has and the optional ones with their switches. */
export interface WireBotTools {
  readonly system: readonly WireTool[];
  readonly optional: readonly WireTool[];
}

const wireTool: Decoder<WireTool> = object({
  key: str,
  name: str,
  description: str,
  enabled: optional(bool),
});

const wireBotTools: Decoder<WireBotTools> = object({
  system: array(wireTool),
  optional: array(wireTool),
});

/** A standing permission of a bot. */
export interface WirePermission {
  readonly id: string;
  readonly scope_type: string;
  readonly scope_key: string;
}

// Permission changes answer the bot's whole list.
const wirePermissions: Decoder<WirePermission[]> = array(
  object({ id: str, scope_type: str, scope_key: str }),
);

const agent = (id: string): string => `/api/v1/agents/${s(id)}`;

/** The tool catalogue, a bot's tools and its permissions. */
export const toolsApi = {
  /** Every tool a bot can be given. */
  catalog: () => api.get('/api/v1/tools'),
  /** The public tool catalogue, still sent with the token. */
  publicCatalog: () => api.get('/api/v1/public/tools'),
  /** A bot's tool switches. */
  agentTools: (id: string) => answer(wireBotTools, api.get(`${agent(id)}/tools`)),
  /** Replaces a bot's tool switches. */
  setAgentTools: (id: string, body: unknown) =>
    answer(wireBotTools, api.put(`${agent(id)}/tools`, body)),
  /** A bot's standing permissions. */
  permissions: (id: string) => answer(wirePermissions, api.get(`${agent(id)}/permissions`)),
  /** Grants a standing permission. */
  grantPermission: (id: string, body: unknown) =>
    answer(wirePermissions, api.post(`${agent(id)}/permissions`, body)),
  /** Takes a standing permission away. */
  removePermission: (id: string, permission: string) =>
    api.delete(`${agent(id)}/permissions/${s(permission)}`),
  /** Requests waiting for a person's decision. */
  approvals: () => answer(array(wireApproval), api.get('/api/v1/chat/approvals')),
};
