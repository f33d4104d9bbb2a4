// The bot a one-to-one conversation is with, and the rest of the crew, from the workspace's bots.
import { useMemo } from 'react';
import { useCrew } from '../../../crew/crew-store.ts';
import { colorReference } from '../../../faces/look.ts';
import type { WireAgent } from '../../../crew/wire.ts';

/** What the conversation view shows of its bot. */
export interface ConversationBot {
  readonly id: string;
  readonly name: string;
  /** Its one-line description. */
  readonly title: string;
  /** The look code its face is drawn from. */
  readonly icon: string;
  /** The colour reference its face is drawn in. */
  readonly color: string;
}

/** The workspace's bots and, when the conversation is with one of them, that bot. */
export function useConversationBot(
  workspaceId: string,
  conversationId: string,
): { readonly crew: readonly WireAgent[]; readonly bot: ConversationBot | undefined } {
  const { agents } = useCrew(workspaceId);
  return useMemo(() => {
    const found = agents.find((agent) => agent.id === conversationId);
    return {
      crew: agents,
      bot:
        found === undefined
          ? undefined
          : {
              id: found.id,
              name: found.name,
              title: found.title,
              icon: found.icon,
              color: colorReference(found.icon),
            },
    };
  }, [agents, conversationId]);
}
