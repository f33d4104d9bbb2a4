import Paperclip from 'lucide-react/icons/paperclip';
import Mic from 'lucide-react/icons/mic';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { ReplyBanner, type ReplyContext } from '../conversations/composer/ReplyBanner.tsx';
import {
  PASSAGE_QUOTE_LIMIT,
  quoteText,
  REPLY_QUOTE_LIMIT,
} from '../conversations/content/index.ts';
import { subscribeComposer } from '../conversations/view/list/composer-bridge.ts';
import type { ConversationViewModel } from '../conversations/use-conversation.ts';
import type { WireGroupBot } from '../lib/api/groups.ts';
import { Button } from '../ui/Button.tsx';
import { mentionCandidates, mentionQuery, pickMention } from './mention.ts';

/** Props of {@link GroupComposer}. */
export interface GroupComposerProps {
  readonly groupName: string;
  readonly bots: readonly WireGroupBot[];
  readonly view: ConversationViewModel;
}

/**
 * A group chat's message box: its own draft, "@" mentions of the group's bots, and no files,
 * voice or model choice (those buttons show, disabled).
 */
export function GroupComposer({ groupName, bots, view }: GroupComposerProps) {
  const [draft, setDraft] = useState('');
  const [caret, setCaret] = useState(0);
  const [highlight, setHighlight] = useState(0);
  const [hiddenFor, setHiddenFor] = useState<string | undefined>(undefined);
  const [reply, setReply] = useState<ReplyContext | undefined>(undefined);
  const box = useRef<HTMLTextAreaElement>(null);
  // "Reply" on a message quotes it here; edits of earlier messages are not offered in groups.
  useEffect(
    () =>
      subscribeComposer((request) => {
        if (request.kind !== 'quote') {
          return;
        }
        const ask = request.label?.startsWith('Asking about') === true;
        setReply({
          text: request.text,
          label: request.label,
          max: ask ? PASSAGE_QUOTE_LIMIT : REPLY_QUOTE_LIMIT,
        });
        box.current?.focus();
      }),
    [],
  );
  const mention = mentionQuery(draft, caret);
  const candidates = mention === undefined ? [] : mentionCandidates(bots, mention.query);
  const listOpen = candidates.length > 0 && hiddenFor !== draft;
  const shown = Math.min(highlight, Math.max(0, candidates.length - 1));

  const edit = (text: string, at: number): void => {
    if (mentionQuery(text, at)?.query !== mention?.query) {
      setHighlight(0);
    }
    setDraft(text);
    setCaret(at);
  };
  const pick = (name: string): void => {
    if (mention === undefined) {
      return;
    }
    const next = pickMention(draft, caret, mention, name);
    edit(next.text, next.caret);
    requestAnimationFrame(() => {
      box.current?.focus();
      box.current?.setSelectionRange(next.caret, next.caret);
    });
  };
  const send = (): void => {
    const text = reply === undefined ? draft : quoteText(reply.text, draft, reply.max);
    if (draft.trim() !== '' && view.send(text)) {
      setDraft('');
      setCaret(0);
      setReply(undefined);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>): void => {
    if (listOpen) {
      const bot = candidates[shown];
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setHighlight((shown + step + candidates.length) % candidates.length);
        return;
      }
      if (((event.key === 'Enter' && !event.shiftKey) || event.key === 'Tab') && bot) {
        event.preventDefault();
        pick(bot.name);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setHiddenFor(draft);
        return;
      }
    }
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      send();
    }
  };
  return (
    <div className="korvi-group-composer">
      <ReplyBanner
        reply={reply}
        editing={false}
        onCancelReply={() => {
          setReply(undefined);
        }}
        onCancelEdit={() => {
          setReply(undefined);
        }}
      />
      {listOpen && (
        <ul className="korvi-group-mentions" role="listbox" aria-label="Mention a bot">
          {candidates.map((b, i) => (
            <li
              key={b.id}
              role="option"
              aria-selected={i === shown}
              onMouseDown={(e) => {
                e.preventDefault();
                pick(b.name);
              }}
            >
              <span className="korvi-group-mention-name">{b.name}</span>
              {b.title ? <span className="korvi-group-aside">{b.title}</span> : null}
            </li>
          ))}
        </ul>
      )}
      <textarea
        ref={box}
        className="korvi-group-box"
        aria-label={`Message ${groupName}`}
        placeholder={`Message ${groupName}`}
        rows={1}
        value={draft}
        onChange={(e) => {
          edit(e.target.value, e.target.selectionStart);
        }}
        onSelect={(e) => {
          setCaret(e.currentTarget.selectionStart);
        }}
        onKeyDown={onKeyDown}
      />
      <div className="korvi-group-tools">
        <Button variant="ghost" disabled aria-label="Attach files">
          <Paperclip size={16} aria-hidden />
        </Button>
        <Button variant="ghost" disabled aria-label="Voice chat">
          <Mic size={16} aria-hidden />
        </Button>
        {view.streaming ? (
          <Button
            onClick={() => {
              view.stop();
            }}
          >
            Stop
          </Button>
        ) : (
          <Button variant="primary" onClick={send} disabled={draft.trim() === ''}>
            Send
          </Button>
        )}
      </div>
    </div>
  );
}
