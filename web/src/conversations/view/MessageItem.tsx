// One message of the conversation. The person's text stays plain; a bot's reply is parsed and drawn
// as elements, never as HTML.
import type { ReactNode } from 'react';
import { FailSafe } from '../../ui/FailSafe.tsx';
import type { ChatMessage } from '../hub/records.ts';
import type { Decision, InputResult } from '../../live/frames.ts';
import { AskedMessage } from './message/AskedMessage.tsx';
import { AssistantMessage } from './message/AssistantMessage.tsx';
import type { MessageBot } from './message/bots.ts';
import { UserMessage } from './message/UserMessage.tsx';
import './message/message.css';

/** Props of {@link MessageItem}. */
export interface MessageItemProps {
  readonly message: ChatMessage;
  readonly onAnswer: (turnId: string, callId: string, decision: Decision) => void;
  readonly onAnswerInput: (turnId: string, callId: string, result: InputResult | undefined) => void;
  /** The bot of the conversation, for its name and face. */
  readonly bot?: MessageBot | undefined;
  /** The workspace's bots, for the faces of other bots a message names. */
  readonly crew?: readonly MessageBot[] | undefined;
  /** Whether the person's own message offers "Edit" (not in group chats). */
  readonly editable?: boolean | undefined;
  /** Opens a page a card names; without it "Open" says pages come later. */
  readonly onOpenPage?: ((pageId: string) => void) | undefined;
  /** Opens the paying bot's browser tab once the person allows a payment. */
  readonly onPay?: ((botId: string | undefined) => void) | undefined;
  /** The live view of the bot's browser, on the reply that last used it. */
  readonly computerPreview?: ReactNode;
}

/** A message: the person's, one another bot asked with, or a bot's reply with its trace. */
export function MessageItem({
  message,
  bot,
  crew,
  editable,
  computerPreview,
  ...actions
}: MessageItemProps) {
  return (
    <li
      className={`korvi-chat-message korvi-chat-${message.role}`}
      aria-busy={message.pending === true || undefined}
      data-message-id={message.id}
    >
      <FailSafe resetKey={message} fallback={<p className="korvi-msg-fallback">{message.text}</p>}>
        {message.role === 'assistant' ? (
          <AssistantMessage
            message={message}
            bot={bot}
            crew={crew}
            computerPreview={computerPreview}
            {...actions}
          />
        ) : message.askedBy !== undefined ? (
          <AskedMessage message={message} crew={crew} />
        ) : (
          <UserMessage message={message} editable={editable} />
        )}
      </FailSafe>
    </li>
  );
}
