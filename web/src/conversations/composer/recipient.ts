// Who the composer writes to, for its placeholder and the files panel.
import { pageCache } from '../../state/cache.ts';

/** True for a bot's one-to-one chat (not a group's or a routine's). */
export function isBotChat(conversationId: string): boolean {
  return !conversationId.startsWith('group:') && !conversationId.startsWith('routine:');
}

/**
 * The bot's name from the crew list already loaded for the workspace; empty when it is not known.
 * Reading the cache keeps the composer from starting loads or subscriptions of its own.
 */
export function knownBotName(workspaceId: string | undefined, conversationId: string): string {
  if (workspaceId === undefined || !isBotChat(conversationId)) {
    return '';
  }
  const bots = pageCache.read(`agents:${workspaceId}`, true);
  if (!Array.isArray(bots)) {
    return '';
  }
  const bot: unknown = bots.find(
    (b: unknown) => (b as { id?: unknown } | null)?.id === conversationId,
  );
  const name = (bot as { name?: unknown } | undefined)?.name;
  return typeof name === 'string' ? name : '';
}
