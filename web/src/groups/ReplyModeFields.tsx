import type { ReplyMode } from '../lib/api/groups.ts';

/** Props of {@link ReplyModeFields}. */
export interface ReplyModeFieldsProps {
  readonly mode: ReplyMode;
  /** The lead shown as chosen. */
  readonly lead: string;
  readonly bots: readonly { readonly id: string; readonly name: string }[];
  readonly disabled?: boolean;
  readonly onChange: (mode: ReplyMode, lead: string | undefined) => void;
}

/** "When nobody is mentioned", with the "Lead bot" choice in LEAD mode. */
export function ReplyModeFields({ mode, lead, bots, disabled, onChange }: ReplyModeFieldsProps) {
  return (
    <fieldset className="korvi-group-choices" disabled={disabled}>
      <legend>When nobody is mentioned</legend>
      <label className="korvi-group-choice">
        <input
          type="radio"
          name="reply-mode"
          checked={mode === 'AUTO'}
          onChange={() => {
            onChange('AUTO', lead === '' ? undefined : lead);
          }}
        />
        <span>The most relevant bot answers</span>
      </label>
      <label className="korvi-group-choice">
        <input
          type="radio"
          name="reply-mode"
          checked={mode === 'LEAD'}
          onChange={() => {
            onChange('LEAD', lead === '' ? undefined : lead);
          }}
        />
        <span>The lead bot answers</span>
      </label>
      {mode === 'LEAD' && bots.length > 0 && (
        <label className="korvi-group-lead">
          <span aria-hidden>Lead bot</span>
          <select
            aria-label="Lead bot"
            value={lead}
            onChange={(e) => {
              onChange('LEAD', e.target.value);
            }}
          >
            {bots.map((b) => (
              <option key={b.id} value={b.id}>
                {b.name}
              </option>
            ))}
          </select>
        </label>
      )}
    </fieldset>
  );
}
