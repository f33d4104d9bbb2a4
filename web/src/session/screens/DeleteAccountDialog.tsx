import { useState } from 'react';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import { PasswordField } from '../../ui/PasswordField.tsx';
import { sessionActions } from '../actions.ts';
import { PASSWORD_MAX_CHARS } from '../rules.ts';

/** Props of {@link DeleteAccountDialog}. */
export interface DeleteAccountDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
}

/** Asks for the password before closing the account; success signs the person out. */
export function DeleteAccountDialog({ open, onOpenChange }: DeleteAccountDialogProps) {
  const [password, setPassword] = useState('');
  return (
    <ConfirmDialog
      open={open}
      onOpenChange={(next) => {
        if (!next) {
          setPassword('');
        }
        onOpenChange(next);
      }}
      title="Delete your account?"
      text={
        <p>
          {
            "You're signed out on every device and your account stops working. Sign in again within "
          }
          <strong>30 days</strong> to bring it back with everything in it. After 30 days your email,
          name and password are deleted for good.
        </p>
      }
      confirmLabel="Delete account"
      busyLabel="Deleting…"
      confirmDisabled={password === ''}
      onConfirm={() => sessionActions.deleteAccount(password)}
    >
      <PasswordField
        label="Your password"
        value={password}
        onValueChange={setPassword}
        autoComplete="current-password"
        maxLength={PASSWORD_MAX_CHARS}
        autoFocus
      />
    </ConfirmDialog>
  );
}
