import { useState, type SyntheticEvent } from 'react';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { PasswordField } from '../../ui/PasswordField.tsx';
import { TextField } from '../../ui/TextField.tsx';
import { sessionActions, type SignUpResult } from '../actions.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { NAME_MAX_CHARS, PASSWORD_MAX_CHARS } from '../rules.ts';
import {
  credentialsReady,
  newPasswordLine,
  type CredentialsMode,
  type CredentialsValues,
} from './form-rules.ts';
import { ProblemNotice } from './ProblemNotice.tsx';

/** Props of {@link CredentialsScreen}. */
export interface CredentialsScreenProps {
  readonly mode: CredentialsMode;
  readonly onModeChange: (mode: CredentialsMode) => void;
  readonly values: CredentialsValues;
  readonly onValuesChange: (values: CredentialsValues) => void;
  /** A fixed notice to show above the form, such as after the session ended. */
  readonly notice?: string | undefined;
  readonly onForgotPassword: () => void;
  /** A sign-up code went out; the code screen comes next. */
  readonly onCodeSent: (result: SignUpResult) => void;
}

const TEXTS = {
  'sign-up': {
    title: 'Create your account',
    subtitle: 'Your crew starts working in a few minutes.',
    submit: 'Continue',
    busy: 'Sending code…',
    switchQuestion: 'Already have an account? ',
    switchLabel: 'Sign in',
  },
  'sign-in': {
    title: 'Sign in to Korvi',
    subtitle: 'Use your work email and password.',
    submit: 'Sign in',
    busy: 'Signing in…',
    switchQuestion: 'New to Korvi? ',
    switchLabel: 'Create an account',
  },
} as const;

/** Name, email and password, for creating an account or signing in. */
export function CredentialsScreen({
  mode,
  onModeChange,
  values,
  onValuesChange,
  notice,
  onForgotPassword,
  onCodeSent,
}: CredentialsScreenProps) {
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const texts = TEXTS[mode];
  const signingUp = mode === 'sign-up';
  const ready = credentialsReady(mode, values) && !busy;
  const passwordLine = signingUp ? newPasswordLine(values.password, problem) : undefined;

  const change = (field: keyof CredentialsValues, value: string): void => {
    if (field === 'password' && problem === 'password-too-long') {
      setProblem(undefined);
    }
    onValuesChange({ ...values, [field]: value });
  };

  const switchMode = (next: CredentialsMode): void => {
    setProblem(undefined);
    onModeChange(next);
  };

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (!ready) {
      return;
    }
    setBusy(true);
    setProblem(undefined);
    try {
      if (signingUp) {
        const result = await sessionActions.signUp(values.name, values.email, values.password);
        onCodeSent(result);
      } else {
        // A stored session moves the whole page on; this screen is unmounted then.
        await sessionActions.signIn(values.email, values.password);
      }
    } catch (error) {
      setProblem(problemKind(error));
      setBusy(false);
    }
  };

  // The too-long sentence sits under the password field while signing up.
  const shownProblem = signingUp && problem === 'password-too-long' ? undefined : problem;
  const followUp =
    shownProblem === 'account-exists' ? (
      <Button
        variant="link"
        onClick={() => {
          switchMode('sign-in');
        }}
      >
        Sign in instead
      </Button>
    ) : shownProblem === 'invalid-credentials' ? (
      <Button variant="link" onClick={onForgotPassword}>
        Reset your password
      </Button>
    ) : undefined;

  return (
    <>
      <div className="korvi-auth-heading">
        <h1>{texts.title}</h1>
        <p>{texts.subtitle}</p>
      </div>
      {notice !== undefined && <Notice>{notice}</Notice>}
      <form className="korvi-auth-form" onSubmit={(event) => void submit(event)} noValidate>
        {signingUp && (
          <TextField
            label="Your name"
            value={values.name}
            onValueChange={(value) => {
              change('name', value);
            }}
            autoComplete="name"
            maxLength={NAME_MAX_CHARS}
            autoFocus
          />
        )}
        <TextField
          label="Work email"
          type="email"
          value={values.email}
          onValueChange={(value) => {
            change('email', value);
          }}
          autoComplete="email"
          hint={signingUp ? "We'll send a code here to check it's yours." : undefined}
          autoFocus={!signingUp}
        />
        <PasswordField
          label="Password"
          value={values.password}
          onValueChange={(value) => {
            change('password', value);
          }}
          autoComplete={signingUp ? 'new-password' : 'current-password'}
          maxLength={PASSWORD_MAX_CHARS}
          hint={passwordLine?.error === false ? passwordLine.text : undefined}
          error={passwordLine?.error === true ? passwordLine.text : undefined}
        />
        {!signingUp && (
          <p className="korvi-auth-aside">
            <Button variant="link" onClick={onForgotPassword}>
              Forgot password?
            </Button>
          </p>
        )}
        <ProblemNotice problem={shownProblem} action={followUp} />
        <Button
          type="submit"
          variant="primary"
          busy={busy}
          busyLabel={texts.busy}
          disabled={!ready}
        >
          {texts.submit}
        </Button>
      </form>
      <p className="korvi-auth-aside">
        {texts.switchQuestion}
        <Button
          variant="link"
          onClick={() => {
            switchMode(signingUp ? 'sign-in' : 'sign-up');
          }}
        >
          {texts.switchLabel}
        </Button>
      </p>
    </>
  );
}
