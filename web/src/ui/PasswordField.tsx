import { useState } from 'react';
import { TextField, type TextFieldProps } from './TextField.tsx';

/** Props of {@link PasswordField}: a text field whose value can be shown and hidden. */
export type PasswordFieldProps = Omit<TextFieldProps, 'type' | 'accessory'>;

/** A password input with a "Show" / "Hide" toggle inside its frame. */
export function PasswordField(props: PasswordFieldProps) {
  const [shown, setShown] = useState(false);
  return (
    <TextField
      {...props}
      type={shown ? 'text' : 'password'}
      spellCheck={false}
      autoCapitalize="off"
      accessory={
        <button
          type="button"
          className="korvi-field-toggle"
          aria-pressed={shown}
          onClick={() => {
            setShown((was) => !was);
          }}
        >
          {shown ? 'Hide' : 'Show'}
        </button>
      }
    />
  );
}
