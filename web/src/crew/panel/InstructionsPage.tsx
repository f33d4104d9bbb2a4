import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { Button } from '../../ui/Button.tsx';
import type { WireAgent } from '../wire.ts';

/** Whether "Save instructions" may be pressed. */
export function canSaveInstructions(saved: string, draft: string): boolean {
  const text = draft.trim();
  return text !== '' && text !== saved;
}

/** The bot's standing instructions. */
export function InstructionsPage({
  bot,
  readOnly,
  onSave,
}: {
  readonly bot: WireAgent;
  readonly readOnly: boolean;
  readonly onSave: (instruction: string) => Promise<void>;
}) {
  const [draft, setDraft] = useState(bot.instruction);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  return (
    <div className="korvi-agent-page">
      <textarea
        aria-label="Instructions"
        rows={16}
        value={draft}
        readOnly={readOnly}
        onChange={(e) => {
          setDraft(e.target.value);
        }}
      />
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
      {readOnly ? null : (
        <Button
          variant="primary"
          disabled={!canSaveInstructions(bot.instruction, draft)}
          busy={busy}
          busyLabel="Saving…"
          onClick={() => {
            setBusy(true);
            setError(undefined);
            onSave(draft.trim()).then(
              () => {
                setBusy(false);
              },
              (e: unknown) => {
                setError(errorMessage(e));
                setBusy(false);
              },
            );
          }}
        >
          Save instructions
        </Button>
      )}
    </div>
  );
}
