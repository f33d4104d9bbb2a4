import { useId, type InputHTMLAttributes, type ReactNode, type Ref } from 'react';
import './field.css';

/** Props of {@link TextField}: a labelled input with an optional hint and error line. */
export interface TextFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'onChange' | 'value' | 'children'
> {
  readonly label: string;
  readonly value: string;
  readonly onValueChange?: (value: string) => void;
  /** Quiet help under the field; replaced by `error` while there is one. */
  readonly hint?: ReactNode;
  /** The sentence that says what is wrong with the value. */
  readonly error?: ReactNode;
  /** Controls drawn inside the field's frame after the input, such as a Show button. */
  readonly accessory?: ReactNode;
  readonly ref?: Ref<HTMLInputElement>;
}

/**
 * A labelled text input. Its hint or error line is tied to the input for assistive technology,
 * and an error marks the input invalid.
 */
export function TextField({
  label,
  value,
  onValueChange,
  hint,
  error,
  accessory,
  className,
  id,
  ...rest
}: TextFieldProps) {
  const generated = useId();
  const inputId = id ?? generated;
  const lineId = `${inputId}-line`;
  const hasError = error !== undefined && error !== null && error !== false;
  const line = hasError ? error : hint;
  const hasLine = line !== undefined && line !== null && line !== false;
  return (
    <div className={['korvi-field', className].filter(Boolean).join(' ')}>
      <label className="korvi-field-label" htmlFor={inputId}>
        {label}
      </label>
      <div className="korvi-field-frame" data-invalid={hasError || undefined}>
        <input
          {...rest}
          id={inputId}
          className="korvi-field-input"
          value={value}
          onChange={(event) => onValueChange?.(event.currentTarget.value)}
          aria-invalid={hasError || undefined}
          aria-describedby={hasLine ? lineId : undefined}
        />
        {accessory}
      </div>
      {hasLine && (
        <p id={lineId} className={hasError ? 'korvi-field-error' : 'korvi-field-hint'}>
          {line}
        </p>
      )}
    </div>
  );
}
