// The lists behind a bot's "Tools and apps" page, loaded as soon as its Settings tab opens so the
// page shows filled when the person gets there.
import { toolsApi } from '../../lib/api/tools.ts';
import { onSessionReset } from '../../session/resets.ts';
import { pageCache } from '../../state/cache.ts';
import { loadBotAppNames } from './permission-label.ts';

/**
 * The cache keys the Tools page reads; `removals` counts the permissions removed on the open page,
 * so that each removal loads the tools and permissions again. Preloading fills those of none.
 */
export const toolsPageKeys = (botId: string, removals = 0) =>
  ({
    tools: `agent-tools:${botId}:${removals}`,
    permissions: `agent-permissions:${botId}:${removals}`,
    apps: `agent-app-names:${botId}`,
  }) as const;

// A load that settles after the session ended belongs to the person who left, so it is dropped.
let session = 0;
onSessionReset(() => {
  session += 1;
});

// Starts one load unless the key is cached already; the page, when it opens, shares the request
// still in flight. A failure is left for the page to show when it loads the list itself.
function preload(key: string, fetch: () => Promise<unknown>): void {
  if (pageCache.read(key, false) !== undefined) {
    return;
  }
  const started = session;
  pageCache.singleFlight(key, fetch).then(
    (data) => {
      if (session === started && pageCache.read(key, false) === undefined) {
        pageCache.write(key, data, false);
      }
    },
    () => undefined,
  );
}

/** Starts loading a bot's tools, permissions and app names, each that is not cached yet. */
export function preloadToolsPage(botId: string): void {
  const keys = toolsPageKeys(botId);
  preload(keys.tools, () => toolsApi.agentTools(botId));
  preload(keys.permissions, () => toolsApi.permissions(botId));
  preload(keys.apps, () => loadBotAppNames(botId));
}
