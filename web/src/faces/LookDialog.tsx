import { playTone } from '../ui/sounds/index.ts';
import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { CharacterFace } from './Face.tsx';
import {
  CHARACTERS,
  lookLabel,
  PALETTE,
  parseLook,
  surpriseLook,
  writeLook,
  type Look,
} from './look.ts';

/** Props of {@link LookDialog}. */
export interface LookDialogProps {
  readonly name: string;
  readonly icon: string;
  readonly onOpenChange: (open: boolean) => void;
  /** Saves the look code and, when changed, the name. */
  readonly onSave: (icon: string, name: string | undefined) => Promise<void>;
}

/** "Change {name}'s look": character, colour and name. */
export function LookDialog({ name, icon, onOpenChange, onSave }: LookDialogProps) {
  const [look, setLook] = useState<Look>(() => parseLook(icon));
  const [draft, setDraft] = useState(name);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const [pops, setPops] = useState(0);
  const choose = (next: Look) => {
    setLook(next);
    setPops((n) => n + 1);
  };
  return (
    <Dialog open onOpenChange={onOpenChange} title={`Change ${name}'s look`}>
      <div className="korvi-look">
        <CharacterFace
          character={look.character.key}
          tint={look.color?.id}
          size={200}
          followPointer
          popKey={pops}
          label={`${draft.trim() === '' ? 'New bot' : draft.trim()}: ${lookLabel(look)}`}
        />
        <input
          aria-label="Name"
          placeholder="Give it a name"
          maxLength={60}
          value={draft}
          onChange={(e) => {
            setDraft(e.target.value);
          }}
        />
        <div role="group" aria-label="Character" className="korvi-look-grid">
          {CHARACTERS.map((ch, index) => (
            <button
              key={ch.key}
              type="button"
              aria-label={ch.label}
              aria-pressed={ch.key === look.character.key}
              onClick={() => {
                if (ch.key !== look.character.key) {
                  playTone('rise');
                }
                choose({ ...look, character: ch });
              }}
            >
              <CharacterFace character={ch.key} tint={look.color?.id} size={40} lively={index} />
            </button>
          ))}
        </div>
        <div role="group" aria-label="Colour" className="korvi-look-colours">
          <button
            type="button"
            aria-pressed={look.color === undefined}
            onClick={() => {
              choose({ ...look, color: undefined });
            }}
          >
            Its own colour
          </button>
          {PALETTE.map((col) => (
            <button
              key={col.id}
              type="button"
              aria-label={col.label}
              aria-pressed={look.color?.id === col.id}
              style={{ background: col.hex }}
              onClick={() => {
                choose({ ...look, color: col });
              }}
            />
          ))}
        </div>
        <Button
          onClick={() => {
            playTone('rise');
            choose(surpriseLook(look));
          }}
        >
          Surprise me
        </Button>
        {error === undefined ? null : (
          <p className="korvi-agent-error" role="alert">
            {error}
          </p>
        )}
        <div className="korvi-dialog-actions">
          <Button
            onClick={() => {
              onOpenChange(false);
            }}
          >
            Cancel
          </Button>
          <Button
            variant="primary"
            disabled={draft.trim() === ''}
            busy={busy}
            busyLabel="Saving…"
            onClick={() => {
              setBusy(true);
              const nextName = draft.trim() === name ? undefined : draft.trim();
              onSave(writeLook(look.character.key, look.color?.id), nextName).then(
                () => {
                  onOpenChange(false);
                },
                (e: unknown) => {
                  setError(errorMessage(e));
                  setBusy(false);
                },
              );
            }}
          >
            Save
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
