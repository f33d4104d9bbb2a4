import { PasswordField } from '../../ui/PasswordField.tsx';
import { PASSWORD_MAX_CHARS } from '../rules.ts';
import { CodeField } from './CodeField.tsx';
import { codeHint } from './code-timers.ts';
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
