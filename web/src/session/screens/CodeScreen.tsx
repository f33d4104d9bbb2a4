import { useState, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { sessionActions } from '../actions.ts';
import { expiredCodeNotice } from '../notices.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { CODE_LENGTH } from '../rules.ts';
import { filledCode } from './code-entry.ts';
import { CodeField } from './CodeField.tsx';
import { codeHint, newCodeButtonLabel } from './code-timers.ts';
import { NewCodeFooter } from './NewCodeFooter.tsx';
import { ProblemNotice } from './ProblemNotice.tsx';
import { useSentCode } from './sent-code.ts';

/** Props of {@link CodeScreen}. */
export interface CodeScreenProps {
  /** The answer that sent the first code. */
  readonly sent: CodeSentAnswer;
  /** A notice to start with, such as the one for a resumed sign-up. */
  readonly initialNotice?: string | undefined;
  readonly onChangeEmail: () => void;
  readonly onStartAgain: () => void;
}

/** Confirms a new account with the code sent to its email. */
export function CodeScreen({
  sent: firstSent,
  initialNotice,
  onChangeEmail,
  onStartAgain,
}: CodeScreenProps) {
  const entry = useSentCode(firstSent, sessionActions.resendCode, initialNotice);
  const { sent, cells, setCells, fieldKey, notice, timers } = entry;
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const [verifying, setVerifying] = useState(false);
  const busy = verifying || entry.resending;

  const timedOut = problem === 'signup-expired';
  const expired = timers.codeSeconds === 0;
  const code = filledCode(cells);

  const verify = async (value: string): Promise<void> => {
    if (busy || expired || timedOut) {
      return;
    }
    setVerifying(true);
    setProblem(undefined);
    try {
      // A stored session moves the whole page on; this screen is unmounted then.
      await sessionActions.verify(sent.email, value);
    } catch (error) {
      setProblem(problemKind(error));
      setVerifying(false);
    }
  };

  const resend = (): Promise<void> => entry.resend(expired, verifying, setProblem);

  const submit = (event: SyntheticEvent): void => {
    event.preventDefault();
    if (expired) {
      void resend();
    } else if (code !== undefined) {
      void verify(code);
    }
  };

  const shownNotice = timedOut
    ? undefined
    : expired
      ? expiredCodeNotice(sent.expires_in_seconds)
      : notice;

  return (
    <>
      <div className="korvi-auth-heading">
        <h1>Confirm your email</h1>
        <p>
          We sent an {CODE_LENGTH}-character code to <strong>{sent.email}</strong>
        </p>
      </div>
      {shownNotice !== undefined && <Notice>{shownNotice}</Notice>}
      <form className="korvi-auth-form" onSubmit={submit} noValidate>
        <CodeField
          key={fieldKey}
          cells={cells}
          onCellsChange={(next) => {
            if (problem === 'invalid-code') {
              setProblem(undefined);
            }
            setCells(next);
          }}
          onComplete={(value) => void verify(value)}
          hint={codeHint(timers.codeSeconds)}
          disabled={timedOut || verifying}
          autoFocus
        />
        <ProblemNotice problem={problem} />
        {timedOut ? (
          <Button variant="primary" onClick={onStartAgain}>
            Start again
          </Button>
        ) : expired ? (
          <Button type="submit" variant="primary" disabled={timers.cooldownSeconds > 0 || busy}>
            {newCodeButtonLabel(timers.cooldownSeconds)}
          </Button>
        ) : (
          <Button
            type="submit"
            variant="primary"
            busy={verifying}
            busyLabel="Creating account…"
            disabled={code === undefined || busy}
          >
            Create account
          </Button>
        )}
      </form>
      {!timedOut && (
        <NewCodeFooter
          cooldownSeconds={timers.cooldownSeconds}
          busy={busy}
          onResend={() => void resend()}
          onChangeEmail={onChangeEmail}
        />
      )}
    </>
  );
}
