import { Button } from '../../ui/Button.tsx';
import { PasswordField } from '../../ui/PasswordField.tsx';
import { PASSWORD_MAX_CHARS } from '../rules.ts';
import { CodeField } from './CodeField.tsx';
import { codeHint, newCodeButtonLabel } from './code-timers.ts';
import type { NewPasswordForm } from './new-password-form.ts';
import { ProblemNotice } from './ProblemNotice.tsx';

/** Props of {@link NewPasswordFields}. */
export interface NewPasswordFieldsProps {
  readonly form: NewPasswordForm;
  /** The code boxes' legend; "Code" when left out. */
  readonly legend?: string;
}

/** The code boxes, the new password and the problem under them, for a new-password form. */
export function NewPasswordFields({ form, legend = 'Code' }: NewPasswordFieldsProps) {
  const { entry, problem, setProblem, passwordLine, passwordRef, password, setPassword } = form;
  const { applying, shownProblem } = form;
  return (
    <>
      <CodeField
        key={entry.fieldKey}
        legend={legend}
        cells={entry.cells}
        onCellsChange={(next) => {
          if (problem === 'invalid-code') {
            setProblem(undefined);
          }
          entry.setCells(next);
        }}
        onComplete={() => {
          passwordRef.current?.focus();
        }}
        hint={codeHint(entry.timers.codeSeconds)}
        disabled={applying}
        autoFocus
      />
      <PasswordField
        ref={passwordRef}
        label="New password"
        value={password}
        onValueChange={(value) => {
          if (problem === 'password-too-long') {
            setProblem(undefined);
          }
          setPassword(value);
        }}
        autoComplete="new-password"
        maxLength={PASSWORD_MAX_CHARS}
        hint={passwordLine.error ? undefined : passwordLine.text}
        error={passwordLine.error ? passwordLine.text : undefined}
      />
      <ProblemNotice problem={shownProblem} />
    </>
  );
}

/** Props of {@link NewPasswordSubmit}. */
export interface NewPasswordSubmitProps {
  readonly form: NewPasswordForm;
  readonly label: string;
  readonly busyLabel: string;
}

/** The form's submit button: it sends the new password, or asks for a new code once it ran out. */
export function NewPasswordSubmit({ form, label, busyLabel }: NewPasswordSubmitProps) {
  const { entry, expired, busy, applying, ready } = form;
  const cooldown = entry.timers.cooldownSeconds;
  return expired ? (
    <Button type="submit" variant="primary" disabled={cooldown > 0 || busy}>
      {newCodeButtonLabel(cooldown)}
    </Button>
  ) : (
    <Button type="submit" variant="primary" busy={applying} busyLabel={busyLabel} disabled={!ready}>
      {label}
    </Button>
  );
}
