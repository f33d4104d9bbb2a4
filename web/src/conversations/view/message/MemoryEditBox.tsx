import { useState } from 'react';
import { Button } from '../../../ui/Button.tsx';
import { MEMORY_TEXT_LIMIT } from './memory-actions.ts';

/** The text box of a memory card: Enter saves, Shift+Enter breaks the line, Escape cancels. */
export function MemoryEditBox({
  initial,
  busy,
  onSave,
  onCancel,
}: {
  readonly initial: string;
  readonly busy: boolean;
  readonly onSave: (text: string) => void;
  readonly onCancel: () => void;
}) {
  const [text, setText] = useState(initial.slice(0, MEMORY_TEXT_LIMIT));
  const save = () => {
    if (text.trim() !== '' && !busy) {
      onSave(text.trim());
    }
  };
  return (
    <div className="korvi-msg-card-edit">
      <textarea
        aria-label="Memory"
        value={text}
        maxLength={MEMORY_TEXT_LIMIT}
        rows={3}
        disabled={busy}
        autoFocus
        onChange={(event) => {
          setText(event.target.value);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.shiftKey) {
            event.preventDefault();
            save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            onCancel();
          }
        }}
      />
      <div className="korvi-msg-card-actions">
        <Button variant="primary" disabled={busy || text.trim() === ''} onClick={save}>
          Save
        </Button>
        <Button variant="ghost" disabled={busy} onClick={onCancel}>
          Cancel
        </Button>
      </div>
    </div>
  );
}
