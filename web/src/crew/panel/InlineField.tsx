import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';

/** Props of {@link InlineField}. */
export interface InlineFieldProps {
  readonly label: string;
  readonly saved: string;
  readonly readOnly: boolean;
  /** Rejects with the failure to show under the field. */
  readonly onSave: (value: string) => Promise<void>;
}

export const MAX_FIELD = 255;

/** The value to send from an edited field, or nothing when it is blank or unchanged. */
export function fieldChange(saved: string, draft: string): string | undefined {
  const value = draft.trim();
  return value === '' || value === saved ? undefined : value;
}

/** A setting edited in place: sent on blur or Enter, restored by Escape. */
export function InlineField({ label, saved, readOnly, onSave }: InlineFieldProps) {
  const [draft, setDraft] = useState(saved);
  const [error, setError] = useState<string | undefined>(undefined);
  const [lastSaved, setLastSaved] = useState(saved);
  if (lastSaved !== saved) {
    setLastSaved(saved);
    setDraft(saved);
  }
  const commit = async (): Promise<void> => {
    const value = fieldChange(saved, draft);
    if (value === undefined) {
      setDraft(saved);
      return;
    }
    try {
      setError(undefined);
      await onSave(value);
    } catch (e: unknown) {
      setError(errorMessage(e));
      setDraft(saved);
    }
  };
  return (
    <label className="korvi-agent-field">
      <span>{label}</span>
      <input
        value={draft}
        readOnly={readOnly}
        maxLength={MAX_FIELD}
        aria-invalid={error !== undefined}
        onChange={(e) => {
          setDraft(e.target.value);
        }}
        onBlur={() => void commit()}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.currentTarget.blur();
          } else if (e.key === 'Escape') {
            setDraft(saved);
          }
        }}
      />
      {error === undefined ? null : (
        <span className="korvi-agent-error" role="alert">
          {error}
        </span>
      )}
    </label>
  );
}
