import { useEffect, useRef } from 'react';
import { Button } from '../ui/Button.tsx';
import { Composer } from './composer/Composer.tsx';
import type { ConversationHub } from './hub/hub.ts';
import { useConversation } from './use-conversation.ts';
import { errorSentence } from './view/error-line.ts';
import { MessageItem } from './view/MessageItem.tsx';
import './view/conversation-view.css';

/** Props of {@link ConversationView}. */
export interface ConversationViewProps {
  readonly workspaceId: string;
  /** A bot id, `group:` + group id or `routine:` + routine id. */
  readonly conversationId: string;
  /** The hub to use in place of the page's own (tests). */
  readonly hub?: ConversationHub;
}

/** The conversation with a bot: its messages, the live reply and the message field. */
export default function ConversationView({ conversationId, hub }: ConversationViewProps) {
  const view = useConversation(conversationId, hub);
  const list = useRef<HTMLOListElement>(null);
  const last = view.messages.at(-1);

  useEffect(() => {
    // New text keeps the newest message in sight.
    const element = list.current;
    if (element !== null) {
      element.scrollTop = element.scrollHeight;
    }
  }, [view.messages.length, last?.text]);

  const retry = () => {
    const own = view.messages.findLast((m) => m.role === 'user' && m.askedBy === undefined);
    if (own !== undefined && !view.streaming) {
      view.send(own.text);
    }
  };

  return (
    <section aria-label="Conversation" data-conversation={conversationId} className="korvi-chat">
      <ol ref={list} aria-label="Messages" aria-live="polite" className="korvi-chat-messages">
        {view.messages.map((message) => (
          <MessageItem
            key={message.id}
            message={message}
            onAnswer={view.answer}
            onAnswerInput={view.answerInput}
          />
        ))}
      </ol>
      {!view.historyLoaded && view.messages.length === 0 && (
        <p className="korvi-chat-status">Loading the conversation…</p>
      )}
      {view.reconnecting && view.messages.length > 0 && (
        <p className="korvi-chat-status" role="status">
          Reconnecting…
        </p>
      )}
      {view.error !== undefined && (
        <div role="alert" className="korvi-chat-error">
          <span>{errorSentence(view.error)}</span>
          <Button variant="link" onClick={retry} disabled={view.streaming}>
            Try again
          </Button>
        </div>
      )}
      <Composer conversationId={conversationId} view={view} />
    </section>
  );
}
