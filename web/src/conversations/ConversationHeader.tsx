import { Face } from '../faces/Face.tsx';
import { botExpression, type Expression } from '../faces/expressions.ts';
import type { ActivityState } from './hub/activity.ts';
import type { ConversationBot } from './view/list/use-conversation-bot.ts';
import './conversation-header.css';

/**
 * The face a bot's chat header shows: its conversation's activity, but `working` for the whole
 * reply while it streams, even where the activity would say it is talking. A reply that waits
 * for the person's permission still shows that it needs them.
 */
export function headerExpression(
  activity: ActivityState | undefined,
  streaming: boolean,
): Expression {
  if (streaming && activity !== 'needs-you') {
    return 'working';
  }
  return botExpression(activity);
}

/** Props of {@link ConversationHeader}. */
export interface ConversationHeaderProps {
  readonly bot: ConversationBot;
  readonly expression: Expression;
  /** Opens the agent panel on the bot's settings. */
  readonly onOpenProfile?: (() => void) | undefined;
}

/** The head of a one-to-one chat: the bot's face and name, and room for its meeting. */
export function ConversationHeader({ bot, expression, onOpenProfile }: ConversationHeaderProps) {
  return (
    <header className="korvi-chat-header">
      <Face color={bot.color} expression={expression} size={32} />
      {onOpenProfile === undefined ? (
        <span className="korvi-chat-header-name">{bot.name}</span>
      ) : (
        <button
          type="button"
          className="korvi-chat-header-name"
          aria-label={`${bot.name}'s profile and memory`}
          onClick={onOpenProfile}
        >
          {bot.name}
        </button>
      )}
      {/* Where the chip of a meeting the bot is in goes, beside its name. */}
      <span className="korvi-chat-header-meeting" data-slot="meeting" />
    </header>
  );
}
