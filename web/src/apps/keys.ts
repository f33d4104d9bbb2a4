// The page cache keys of the apps area.

/** Cache keys of app lists. */
export const appsKeys = {
  /** The workspace's app list. */
  servers: (org: string): string => `mcp-servers:${org}`,
  /** A bot's app list. */
  botApps: (botId: string): string => `agent-mcp:${botId}`,
};
