import { useState, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { sessionActions } from '../actions.ts';
import {
  CODE_RESENT_AFTER_EXPIRY_NOTICE,
  CODE_RESENT_NOTICE,
  expiredCodeNotice,
} from '../notices.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { CODE_LENGTH } from '../rules.ts';
import { emptyCode, filledCode, type CodeCells } from './code-entry.ts';
import { CodeField } from './CodeField.tsx';
import { codeHint, newCodeButtonLabel, useCodeTimers } from './code-timers.ts';
import { NewCodeFooter } from './NewCodeFooter.tsx';
import { ProblemNotice } from './ProblemNotice.tsx';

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
  const [sent, setSent] = useState(firstSent);
  const [cells, setCells] = useState<CodeCells>(emptyCode);
  // Remounting the field empties it and puts focus back on its first box.
  const [fieldKey, setFieldKey] = useState(0);
  const [notice, setNotice] = useState(initialNotice);
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const [running, setRunning] = useState<'verify' | 'resend' | undefined>(undefined);
  const timers = useCodeTimers(firstSent);

  const timedOut = problem === 'signup-expired';
  const expired = timers.codeSeconds === 0;
  const code = filledCode(cells);

  const verify = async (value: string): Promise<void> => {
    if (running !== undefined || expired || timedOut) {
      return;
    }
    setRunning('verify');
    setProblem(undefined);
    try {
      // A stored session moves the whole page on; this screen is unmounted then.
      await sessionActions.verify(sent.email, value);
    } catch (error) {
      setProblem(problemKind(error));
      setRunning(undefined);
    }
  };

  const resend = async (): Promise<void> => {
    if (running !== undefined || timers.cooldownSeconds > 0) {
      return;
    }
    setRunning('resend');
    setProblem(undefined);
    try {
      const next = await sessionActions.resendCode(sent.email);
      setNotice(expired ? CODE_RESENT_AFTER_EXPIRY_NOTICE : CODE_RESENT_NOTICE);
      setSent(next);
      timers.restart(next);
      setCells(emptyCode());
      setFieldKey((key) => key + 1);
    } catch (error) {
      setProblem(problemKind(error));
    }
    setRunning(undefined);
  };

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
          disabled={timedOut || running === 'verify'}
          autoFocus
        />
        <ProblemNotice problem={problem} />
        {timedOut ? (
          <Button variant="primary" onClick={onStartAgain}>
            Start again
          </Button>
        ) : expired ? (
          <Button
            type="submit"
            variant="primary"
            disabled={timers.cooldownSeconds > 0 || running !== undefined}
          >
            {newCodeButtonLabel(timers.cooldownSeconds)}
          </Button>
        ) : (
          <Button
            type="submit"
            variant="primary"
            busy={running === 'verify'}
            busyLabel="Creating account…"
            disabled={code === undefined || running !== undefined}
          >
            Create account
          </Button>
        )}
      </form>
      {!timedOut && (
        <NewCodeFooter
          cooldownSeconds={timers.cooldownSeconds}
          busy={running !== undefined}
          onResend={() => void resend()}
          onChangeEmail={onChangeEmail}
        />
      )}
    </>
  );
}
