// How a bot's standing permission reads on its Tools and apps page.
import { answer } from '../../lib/api/answer.ts';
import { mcpApi } from '../../lib/api/mcp.ts';
import type { WireBotTools, WirePermission } from '../../lib/api/tools.ts';
import { array, map, object, str, type Decoder } from '../../lib/decode.ts';

/** An app as far as naming it goes. */
export interface AppName {
  readonly key: string;
  readonly name: string;
}

// Only the names are read here; the app entries carry much more for the app cards.
const botAppNames: Decoder<readonly AppName[]> = map(
  object({ servers: array(object({ key: str, name: str })) }),
  (answer) => answer.servers,
);

/** The names of the apps a bot's app list holds. */
export function loadBotAppNames(botId: string): Promise<readonly AppName[]> {
  return answer(botAppNames, mcpApi.agentServers(botId));
}

/**
 * "Everything on {app}" for a whole app, or the tool's name for a single tool, each found by its
 * scope key; an app or tool this page does not know is named by its raw key.
 */
export function permissionLabel(
  permission: WirePermission,
  tools: WireBotTools | undefined,
  apps: readonly AppName[] | undefined,
): string {
  const key = permission.scope_key;
  if (permission.scope_type === 'MCP_SERVER') {
    return `Everything on ${apps?.find((app) => app.key === key)?.name ?? key}`;
  }
  const every = [...(tools?.system ?? []), ...(tools?.optional ?? [])];
  return every.find((tool) => tool.key === key)?.name ?? key;
}
