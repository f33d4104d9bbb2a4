import { useState, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { Button } from '../../ui/Button.tsx';
import { TextField } from '../../ui/TextField.tsx';
import { sessionActions } from '../actions.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { forgotReady } from './form-rules.ts';
import { ProblemNotice } from './ProblemNotice.tsx';

/** Props of {@link ForgotScreen}. */
export interface ForgotScreenProps {
  readonly email: string;
  readonly onEmailChange: (email: string) => void;
  /** A reset code went out; the reset screen comes next. */
  readonly onCodeSent: (sent: CodeSentAnswer) => void;
  readonly onBackToSignIn: () => void;
}

/** Asks for the email to send a password reset code to. */
export function ForgotScreen({
  email,
  onEmailChange,
  onCodeSent,
  onBackToSignIn,
}: ForgotScreenProps) {
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (busy || !forgotReady(email)) {
      return;
    }
    setBusy(true);
    setProblem(undefined);
    try {
      onCodeSent(await sessionActions.forgotPassword(email));
    } catch (error) {
      setProblem(problemKind(error));
      setBusy(false);
    }
  };

  return (
    <>
      <div className="korvi-auth-heading">
        <h1>Forgot your password?</h1>
        <p>{"We'll email you a code to set a new one."}</p>
      </div>
      <form className="korvi-auth-form" onSubmit={(event) => void submit(event)} noValidate>
        <TextField
          label="Work email"
          type="email"
          value={email}
          onValueChange={onEmailChange}
          autoComplete="email"
          autoFocus
        />
        <ProblemNotice problem={problem} />
        <Button
          type="submit"
          variant="primary"
          busy={busy}
          busyLabel="Sending code…"
          disabled={!forgotReady(email)}
        >
          Send code
        </Button>
      </form>
      <p className="korvi-auth-aside">
        Remembered it?{' '}
        <Button variant="link" onClick={onBackToSignIn}>
          Back to sign in
        </Button>
      </p>
    </>
  );
}
