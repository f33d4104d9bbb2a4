import { useState } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { PASSWORD_RESET_NOTICE, RESUMED_SIGN_UP_NOTICE } from '../notices.ts';
import { AuthLayout } from './AuthLayout.tsx';
import { CodeScreen } from './CodeScreen.tsx';
import { CredentialsScreen } from './CredentialsScreen.tsx';
import { ForgotScreen } from './ForgotScreen.tsx';
import type { CredentialsMode, CredentialsValues } from './form-rules.ts';
import { ResetScreen } from './ResetScreen.tsx';

/** Which part of signing in is showing. */
type AuthStep =
  | { readonly kind: 'credentials' }
  | { readonly kind: 'code'; readonly sent: CodeSentAnswer; readonly notice?: string }
  | { readonly kind: 'forgot' }
  | { readonly kind: 'reset'; readonly sent: CodeSentAnswer };

/** Props of {@link AuthScreen}. */
export interface AuthScreenProps {
  readonly initialMode: CredentialsMode;
  /** A notice for the credentials screen, such as the one after the session ended. */
  readonly initialNotice?: string | undefined;
}

/**
 * Creating an account, signing in and resetting a password. A successful sign-in stores the
 * session, and the top-level switch takes the page on from there.
 */
export default function AuthScreen({ initialMode, initialNotice }: AuthScreenProps) {
  const [step, setStep] = useState<AuthStep>({ kind: 'credentials' });
  const [mode, setMode] = useState<CredentialsMode>(initialMode);
  const [values, setValues] = useState<CredentialsValues>({ name: '', email: '', password: '' });
  const [notice, setNotice] = useState(initialNotice);

  const toCredentials = (nextMode: CredentialsMode = mode): void => {
    setMode(nextMode);
    setStep({ kind: 'credentials' });
  };

  const screen = (() => {
    switch (step.kind) {
      case 'credentials':
        return (
          <CredentialsScreen
            mode={mode}
            onModeChange={(next) => {
              setNotice(undefined);
              setMode(next);
            }}
            values={values}
            onValuesChange={setValues}
            notice={notice}
            onForgotPassword={() => {
              setNotice(undefined);
              setStep({ kind: 'forgot' });
            }}
            onCodeSent={({ sent, resumed }) => {
              setStep(
                resumed
                  ? { kind: 'code', sent, notice: RESUMED_SIGN_UP_NOTICE }
                  : { kind: 'code', sent },
              );
            }}
          />
        );
      case 'code':
        return (
          <CodeScreen
            sent={step.sent}
            initialNotice={step.notice}
            onChangeEmail={() => {
              toCredentials('sign-up');
            }}
            onStartAgain={() => {
              toCredentials('sign-up');
            }}
          />
        );
      case 'forgot':
        return (
          <ForgotScreen
            email={values.email}
            onEmailChange={(email) => {
              setValues({ ...values, email });
            }}
            onCodeSent={(sent) => {
              setStep({ kind: 'reset', sent });
            }}
            onBackToSignIn={() => {
              toCredentials('sign-in');
            }}
          />
        );
      case 'reset':
        return (
          <ResetScreen
            sent={step.sent}
            onChangeEmail={() => {
              setStep({ kind: 'forgot' });
            }}
            onResetWithoutSignIn={(email) => {
              setValues({ ...values, email, password: '' });
              setNotice(PASSWORD_RESET_NOTICE);
              toCredentials('sign-in');
            }}
          />
        );
    }
  })();

  return <AuthLayout>{screen}</AuthLayout>;
}
