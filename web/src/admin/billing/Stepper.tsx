import { useId, useState } from 'react';
import { typedSeats } from './rules.ts';

/** Props of {@link Stepper}. */
export interface StepperProps {
  readonly label: string;
  readonly value: number;
  readonly min: number;
  readonly onChange: (value: number) => void;
  readonly hint?: string;
}

/** A seat count with "One seat fewer" and "One seat more"; typed text keeps digits only. */
export function Stepper({ label, value, min, onChange, hint }: StepperProps) {
  // What the person is typing; undefined shows the value itself.
  const [draft, setDraft] = useState<string | undefined>(undefined);
  const lowest = Math.max(1, min);
  const id = useId();
  return (
    <div className="korvi-stepper">
      <label className="korvi-field-label" htmlFor={id}>
        {label}
      </label>
      <span className="korvi-stepper-row">
        <button
          type="button"
          className="korvi-button korvi-button-secondary"
          aria-label="One seat fewer"
          disabled={value <= lowest}
          onClick={() => {
            setDraft(undefined);
            onChange(Math.max(lowest, value - 1));
          }}
        >
          −
        </button>
        <input
          id={id}
          className="korvi-field-input korvi-stepper-input"
          inputMode="numeric"
          value={draft ?? String(value)}
          onChange={(event) => {
            const digits = event.currentTarget.value.replace(/\D/g, '');
            setDraft(digits);
            const typed = typedSeats(digits);
            if (typed !== undefined) {
              onChange(Math.max(lowest, typed));
            }
          }}
          onBlur={() => {
            setDraft(undefined);
          }}
        />
        <button
          type="button"
          className="korvi-button korvi-button-secondary"
          aria-label="One seat more"
          onClick={() => {
            setDraft(undefined);
            onChange(value + 1);
          }}
        >
          +
        </button>
      </span>
      {hint !== undefined && <p className="korvi-field-hint">{hint}</p>}
    </div>
  );
}
