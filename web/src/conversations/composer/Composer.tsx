// The message field under a conversation: what the person writes, sends and stops.
import { useState, type KeyboardEvent } from 'react';
import { Button } from '../../ui/Button.tsx';
import type { ConversationViewModel } from '../use-conversation.ts';

/** Props of {@link Composer}. */
export interface ComposerProps {
  readonly conversationId: string;
  readonly view: ConversationViewModel;
}

/** The message box with Send and, while a reply streams, Stop. */
export function Composer({ view }: ComposerProps) {
  const [draft, setDraft] = useState('');

  const send = () => {
    if (view.send(draft)) {
      setDraft('');
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send();
    }
  };

  return (
    <div className="korvi-chat-composer">
      <textarea
        aria-label="Message"
        rows={2}
        value={draft}
        placeholder="Write a message"
        onChange={(event) => {
          setDraft(event.target.value);
        }}
        onKeyDown={onKeyDown}
      />
      {view.streaming ? (
        <Button
          onClick={() => {
            view.stop();
          }}
        >
          Stop
        </Button>
      ) : null}
      <Button variant="primary" onClick={send} disabled={draft.trim() === ''}>
        Send
      </Button>
    </div>
  );
}
