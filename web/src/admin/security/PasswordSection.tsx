import { useState } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { sessionActions } from '../../session/actions.ts';
import { problemKind, type ProblemKind } from '../../session/problems.ts';
import { ProblemNotice } from '../../session/screens/ProblemNotice.tsx';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { ChangePasswordForm } from './ChangePasswordForm.tsx';

/** Props of {@link PasswordSection}. */
export interface PasswordSectionProps {
  /** The signed-in person's email, where the code goes. */
  readonly email: string;
}

type Step =
  | { readonly step: 'idle'; readonly changed: boolean }
  | { readonly step: 'sending' }
  | { readonly step: 'form'; readonly sent: CodeSentAnswer };

/** Changing the password while signed in: a mailed code, then the inline form. */
export function PasswordSection({ email }: PasswordSectionProps) {
  const [state, setState] = useState<Step>({ step: 'idle', changed: false });
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);

  const sendCode = async (): Promise<void> => {
    setState({ step: 'sending' });
    setProblem(undefined);
    try {
      setState({ step: 'form', sent: await sessionActions.forgotPassword(email) });
    } catch (error) {
      setProblem(problemKind(error));
      setState({ step: 'idle', changed: false });
    }
  };

  return (
    <section className="korvi-security-section" aria-labelledby="korvi-password-heading">
      <h2 id="korvi-password-heading">Password</h2>
      {state.step === 'form' ? (
        <ChangePasswordForm
          sent={state.sent}
          onChanged={() => {
            setState({ step: 'idle', changed: true });
          }}
          onCancel={() => {
            setState({ step: 'idle', changed: false });
          }}
        />
      ) : (
        <>
          <p>We&apos;ll email a code to {email} to check it&apos;s you.</p>
          {state.step === 'idle' && state.changed && (
            <Notice>Your password is changed. Use the new one next time you sign in.</Notice>
          )}
          <ProblemNotice problem={problem} />
          <div>
            <Button
              busy={state.step === 'sending'}
              busyLabel="Sending code…"
              onClick={() => void sendCode()}
            >
              Email me a code
            </Button>
          </div>
        </>
      )}
    </section>
  );
}
