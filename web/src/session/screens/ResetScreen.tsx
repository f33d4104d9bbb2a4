import { useRef, useState, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { PasswordField } from '../../ui/PasswordField.tsx';
import { sessionActions } from '../actions.ts';
import { expiredCodeNotice } from '../notices.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { CODE_LENGTH, PASSWORD_MAX_CHARS } from '../rules.ts';
import { filledCode } from './code-entry.ts';
import { CodeField } from './CodeField.tsx';
import { codeHint, newCodeButtonLabel } from './code-timers.ts';
import { newPasswordLine, resetReady } from './form-rules.ts';
import { NewCodeFooter } from './NewCodeFooter.tsx';
import { ProblemNotice } from './ProblemNotice.tsx';
import { useSentCode } from './sent-code.ts';

/** Props of {@link ResetScreen}. */
export interface ResetScreenProps {
  /** The answer that sent the first reset code. */
  readonly sent: CodeSentAnswer;
  /** Goes back to the forgot screen to use another address. */
  readonly onChangeEmail: () => void;
  /** The password is reset but signing in with it failed. */
  readonly onResetWithoutSignIn: (email: string) => void;
}

/** Sets a new password with the code from the reset email, then signs in with it. */
export function ResetScreen({
  sent: firstSent,
  onChangeEmail,
  onResetWithoutSignIn,
}: ResetScreenProps) {
  const entry = useSentCode(firstSent, sessionActions.forgotPassword);
  const { sent, cells, setCells, fieldKey, notice, timers } = entry;
  const [password, setPassword] = useState('');
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const [resetting, setResetting] = useState(false);
  const busy = resetting || entry.resending;
  const passwordRef = useRef<HTMLInputElement>(null);

  const codeRanOut = timers.codeSeconds === 0;
  const expired = codeRanOut || problem === 'reset-expired';
  const code = filledCode(cells);
  const ready = resetReady(code !== undefined, password, expired) && !busy;
  const passwordLine = newPasswordLine(password, problem);

  const resend = (): Promise<void> => entry.resend(expired, resetting, setProblem);

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (expired) {
      await resend();
      return;
    }
    if (!ready || code === undefined) {
      return;
    }
    setResetting(true);
    setProblem(undefined);
    try {
      const { signedIn } = await sessionActions.resetPassword(sent.email, code, password);
      // When signed in, the stored session moves the whole page on.
      if (!signedIn) {
        onResetWithoutSignIn(sent.email);
      }
    } catch (error) {
      setProblem(problemKind(error));
      setResetting(false);
    }
  };

  const shownNotice = codeRanOut ? expiredCodeNotice(sent.expires_in_seconds) : notice;
  // The too-long sentence sits under the password field.
  const shownProblem = problem === 'password-too-long' ? undefined : problem;

  return (
    <>
      <div className="korvi-auth-heading">
        <h1>Set a new password</h1>
        <p>
          {"If there's an account for "}
          <strong>{sent.email}</strong>, we sent it an {CODE_LENGTH}-character code.
        </p>
      </div>
      {shownNotice !== undefined && <Notice>{shownNotice}</Notice>}
      <form className="korvi-auth-form" onSubmit={(event) => void submit(event)} noValidate>
        <CodeField
          key={fieldKey}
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
          disabled={resetting}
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
        {expired ? (
          <Button type="submit" variant="primary" disabled={timers.cooldownSeconds > 0 || busy}>
            {newCodeButtonLabel(timers.cooldownSeconds)}
          </Button>
        ) : (
          <Button
            type="submit"
            variant="primary"
            busy={resetting}
            busyLabel="Setting your password…"
            disabled={!ready}
          >
            Set password and sign in
          </Button>
        )}
      </form>
      <NewCodeFooter
        cooldownSeconds={timers.cooldownSeconds}
        busy={busy}
        onResend={() => void resend()}
        onChangeEmail={onChangeEmail}
      />
    </>
  );
}
