import { useState } from 'react';
import Brain from 'lucide-react/icons/brain';
import { errorMessage } from '../../../lib/api/error-message.ts';
import { Button } from '../../../ui/Button.tsx';
import type { MemoryCardData } from './cards.ts';
import {
  acceptSuggestion,
  editSaved,
  forgetSaved,
  memoOf,
  remember,
  type MemoryCardMemo,
} from './memory-actions.ts';
import { MemoryEditBox } from './MemoryEditBox.tsx';

/** Props of {@link MemoryCard}. */
export interface MemoryCardProps {
  readonly card: MemoryCardData;
  /** The bot that wrote the reply. */
  readonly botId?: string | undefined;
  readonly botName: string;
}

const savedTitle = (shared: boolean): string => `Saved to memory${shared ? ' (every bot)' : ''}`;

/** A memory the bot suggests (accept, edit, not now) or already saved (undo, edit). */
export function MemoryCard({ card, botId, botName }: MemoryCardProps) {
  const [memo, setMemoState] = useState<MemoryCardMemo>(() => memoOf(card));
  const [editing, setEditing] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);

  const setMemo = (next: MemoryCardMemo) => {
    remember(card, next);
    setMemoState(next);
  };
  // Runs a call; on failure the card keeps its previous state and shows why.
  const run = async (call: () => Promise<void>, next: MemoryCardMemo) => {
    setBusy(true);
    setError(undefined);
    try {
      await call();
      setMemo(next);
      setEditing(false);
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  if (memo.state === 'hidden') {
    return null;
  }
  const suggestion = card.kind === 'suggestion';
  const accept = (text: string) =>
    void run(() => acceptSuggestion(card, text, botId), { state: 'accepted', text });
  const title =
    memo.state === 'forgotten'
      ? 'Forgotten'
      : suggestion && memo.state === 'open'
        ? card.replaces === undefined
          ? `${botName} suggests remembering`
          : `${botName} suggests changing a memory`
        : savedTitle(card.shared);

  return (
    <section className="korvi-msg-card" aria-label={title}>
      <header className="korvi-msg-card-head">
        <Brain size={14} aria-hidden="true" />
        {title}
      </header>
      {editing ? (
        <MemoryEditBox
          initial={memo.text}
          busy={busy}
          onCancel={() => {
            setEditing(false);
          }}
          onSave={(text) => {
            if (suggestion && memo.state === 'open') {
              accept(text);
            } else {
              void run(() => editSaved(card, text), { state: memo.state, text });
            }
          }}
        />
      ) : (
        <p
          className={
            memo.state === 'forgotten'
              ? 'korvi-msg-card-text korvi-msg-card-struck'
              : 'korvi-msg-card-text'
          }
        >
          {memo.text}
        </p>
      )}
      {suggestion && memo.state === 'open' && !editing && (
        <>
          {card.replaces !== undefined && (
            <p className="korvi-msg-card-note">Instead of: {card.replaces}</p>
          )}
          {card.reason !== undefined && <p className="korvi-msg-card-note">{card.reason}</p>}
          <div className="korvi-msg-card-actions">
            <Button
              variant="primary"
              disabled={busy || memo.text.trim() === ''}
              onClick={() => {
                accept(memo.text.trim());
              }}
            >
              Update
            </Button>
            <Button
              disabled={busy}
              onClick={() => {
                setEditing(true);
              }}
            >
              Edit
            </Button>
            <Button
              variant="ghost"
              disabled={busy}
              onClick={() => {
                setMemo({ ...memo, state: 'hidden' });
              }}
            >
              Not now
            </Button>
          </div>
        </>
      )}
      {!suggestion && memo.state !== 'forgotten' && !editing && (
        <div className="korvi-msg-card-actions">
          <Button
            disabled={busy}
            onClick={() => {
              void run(() => forgetSaved(card), { ...memo, state: 'forgotten' });
            }}
          >
            Undo
          </Button>
          <Button
            disabled={busy}
            onClick={() => {
              setEditing(true);
            }}
          >
            Edit
          </Button>
        </div>
      )}
      {error !== undefined && (
        <p role="alert" className="korvi-msg-card-error">
          {error}
        </p>
      )}
    </section>
  );
}
