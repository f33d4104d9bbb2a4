// What the list area shows before there is a message to draw.
import { Face } from '../../../faces/Face.tsx';
import type { ConversationBot } from './use-conversation-bot.ts';

/** Grey bubbles standing in for the history while it loads. */
export function ChatSkeleton() {
  return (
    <div role="status" aria-label="Loading the chat…" className="korvi-chat-skeleton">
      <span />
      <span />
      <span />
      <span />
    </div>
  );
}

/** A conversation with nothing in it yet: who is on the other side and what will appear here. */
export function EmptyChat({ bot }: { readonly bot: ConversationBot | undefined }) {
  return (
    <div className="korvi-chat-empty">
      {bot !== undefined && <Face color={bot.color} expression="ready" size={72} />}
      {bot !== undefined && <h2>{bot.name}</h2>}
      {bot !== undefined && bot.title !== '' && <p>{bot.title}</p>}
      <p>
        {bot === undefined
          ? 'Your messages and updates show up here.'
          : `Your messages and ${bot.name}'s updates show up here.`}
      </p>
    </div>
  );
}
