import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { signedInAuthApi } from '../../lib/api/auth.ts';
import { useNewPasswordForm } from '../../session/screens/new-password-form.ts';
import { NewPasswordFields, NewPasswordSubmit } from '../../session/screens/NewPasswordFields.tsx';
import { Button } from '../../ui/Button.tsx';
import { Notice } from '../../ui/Notice.tsx';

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
  const form = useNewPasswordForm(firstSent, async (email, code, password) => {
    await signedInAuthApi.changePassword({ email, code, new_password: password });
    onChanged();
  });
  const { entry, shownNotice } = form;
  const { sent } = entry;

  return (
    <form className="korvi-password-form" onSubmit={(event) => void form.submit(event)} noValidate>
      {shownNotice !== undefined && <Notice>{shownNotice}</Notice>}
      <NewPasswordFields form={form} legend={`Code from the email to ${sent.email}`} />
      <div className="korvi-password-actions">
        <NewPasswordSubmit form={form} label="Change password" busyLabel="Changing…" />
        <Button onClick={onCancel} disabled={form.applying}>
          Cancel
        </Button>
      </div>
    </form>
  );
}
