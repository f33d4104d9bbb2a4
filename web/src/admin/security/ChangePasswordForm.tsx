import { useRef, useState, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { signedInAuthApi } from '../../lib/api/auth.ts';
import { sessionActions } from '../../session/actions.ts';
import { expiredCodeNotice } from '../../session/notices.ts';
import { problemKind, type ProblemKind } from '../../session/problems.ts';
import { PASSWORD_MAX_CHARS } from '../../session/rules.ts';
import { filledCode } from '../../session/screens/code-entry.ts';
import { CodeField } from '../../session/screens/CodeField.tsx';
import { codeHint, newCodeButtonLabel } from '../../session/screens/code-timers.ts';
import { newPasswordLine, resetReady } from '../../session/screens/form-rules.ts';
import { ProblemNotice } from '../../session/screens/ProblemNotice.tsx';
import { useSentCode } from '../../session/screens/sent-code.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { PasswordField } from '../../ui/PasswordField.tsx';

/** Props of {@link ChangePasswordForm}. */
export interface ChangePasswordFormProps {
  /** The answer that mailed the first code. */
  readonly sent: CodeSentAnswer;
  /** The password is changed; this session is still signed in. */
  readonly onChanged: () => void;
  readonly onCancel: () => void;
}

/**
 * The inline form that changes the signed-in person's password with the code mailed to them. It
 * works like the reset screen, but keeps the session instead of signing in again.
 */
export function ChangePasswordForm({
  sent: firstSent,
  onChanged,
  onCancel,
}: ChangePasswordFormProps) {
  const entry = useSentCode(firstSent, sessionActions.forgotPassword);
  const { sent, cells, setCells, fieldKey, notice, timers } = entry;
  const [password, setPassword] = useState('');
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const [changing, setChanging] = useState(false);
  const busy = changing || entry.resending;
  const passwordRef = useRef<HTMLInputElement>(null);

  const codeRanOut = timers.codeSeconds === 0;
  const expired = codeRanOut || problem === 'reset-expired';
  const code = filledCode(cells);
  const ready = resetReady(code !== undefined, password, expired) && !busy;
  const passwordLine = newPasswordLine(password, problem);

  const resend = (): Promise<void> => entry.resend(expired, changing, setProblem);

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (expired) {
      await resend();
      return;
    }
    if (!ready || code === undefined) {
      return;
    }
    setChanging(true);
    setProblem(undefined);
    try {
      await signedInAuthApi.changePassword({ email: sent.email, code, new_password: password });
      onChanged();
    } catch (error) {
      setProblem(problemKind(error));
      setChanging(false);
    }
  };

  const shownNotice = codeRanOut ? expiredCodeNotice(sent.expires_in_seconds) : notice;
  // The too-long sentence sits under the password field.
  const shownProblem = problem === 'password-too-long' ? undefined : problem;

  return (
    <form className="korvi-password-form" onSubmit={(event) => void submit(event)} noValidate>
      {shownNotice !== undefined && <Notice>{shownNotice}</Notice>}
      <CodeField
        key={fieldKey}
        legend={`Code from the email to ${sent.email}`}
        cells={cells}
        onCellsChange={(next) => {
          if (problem === 'invalid-code') {
            setProblem(undefined);
          }
          setCells(next);
        }}
        onComplete={() => {
          passwordRef.current?.focus();
        }}
        hint={codeHint(timers.codeSeconds)}
        disabled={changing}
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
      <div className="korvi-password-actions">
        {expired ? (
          <Button type="submit" variant="primary" disabled={timers.cooldownSeconds > 0 || busy}>
            {newCodeButtonLabel(timers.cooldownSeconds)}
          </Button>
        ) : (
          <Button
            type="submit"
            variant="primary"
            busy={changing}
            busyLabel="Changing…"
            disabled={!ready}
          >
            Change password
          </Button>
        )}
        <Button onClick={onCancel} disabled={changing}>
          Cancel
        </Button>
      </div>
    </form>
  );
}
