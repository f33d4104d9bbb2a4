// Which reply carries the live view of the bot's browser: the one that used it last.
import type { ChatMessage } from '../../hub/records.ts';

/** Tools that work the bot's browser are named with this prefix. */
export const BROWSER_TOOL_PREFIX = 'browser_';

/** The id of the latest bot reply that used a browser tool, if any did. */
export function latestBrowserReply(messages: readonly ChatMessage[]): string | undefined {
  return messages.findLast(
    (message) =>
      message.role === 'assistant' &&
      // The tool's id carries the prefix; its display name may be written for people.
      (message.tools ?? []).some(
        (tool) =>
          tool.tool.startsWith(BROWSER_TOOL_PREFIX) || tool.name.startsWith(BROWSER_TOOL_PREFIX),
      ),
  )?.id;
}
