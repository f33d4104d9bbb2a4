import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { Notice } from '../../ui/Notice.tsx';
import { sessionActions } from '../actions.ts';
import { CODE_LENGTH } from '../rules.ts';
import { NewCodeFooter } from './NewCodeFooter.tsx';
import { NewPasswordFields, NewPasswordSubmit } from './NewPasswordFields.tsx';
import { useNewPasswordForm } from './new-password-form.ts';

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
  const form = useNewPasswordForm(firstSent, async (email, code, password) => {
    const { signedIn } = await sessionActions.resetPassword(email, code, password);
    // When signed in, the stored session moves the whole page on.
    if (!signedIn) {
      onResetWithoutSignIn(email);
    }
  });
  const { entry, busy, shownNotice } = form;
  const { sent, timers } = entry;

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
      <form className="korvi-auth-form" onSubmit={(event) => void form.submit(event)} noValidate>
        <NewPasswordFields form={form} />
        <NewPasswordSubmit
          form={form}
          label="Set password and sign in"
          busyLabel="Setting your password…"
        />
      </form>
      <NewCodeFooter
        cooldownSeconds={timers.cooldownSeconds}
        busy={busy}
        onResend={() => void form.resend()}
        onChangeEmail={onChangeEmail}
      />
    </>
  );
}
