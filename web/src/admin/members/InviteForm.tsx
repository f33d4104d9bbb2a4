import { useState, type SyntheticEvent } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { organizationsApi, type Role, type WireMember } from '../../lib/api/organizations.ts';
import { emailAcceptable } from '../../session/rules.ts';
import { Button } from '../../ui/Button.tsx';
import { TextField } from '../../ui/TextField.tsx';

/** Props of {@link InviteForm}. */
export interface InviteFormProps {
  readonly orgId: string;
  /** Owners may invite admins. */
  readonly owner: boolean;
  readonly onInvited: (member: WireMember) => void;
}

/** The invite form of the Members page. */
export function InviteForm({ orgId, owner, onInvited }: InviteFormProps) {
  const [email, setEmail] = useState('');
  const [role, setRole] = useState<Role>('MEMBER');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const [sentTo, setSentTo] = useState<string | undefined>(undefined);
  const trimmed = email.trim();

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (busy || !emailAcceptable(trimmed)) {
      return;
    }
    setBusy(true);
    setError(undefined);
    setSentTo(undefined);
    try {
      const member = await organizationsApi.addMember(orgId, {
        email: trimmed,
        role: owner ? role : 'MEMBER',
      });
      setSentTo(trimmed);
      setEmail('');
      onInvited(member);
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="korvi-admin-card korvi-invite-form" onSubmit={(e) => void submit(e)}>
      <TextField
        label="Email"
        type="email"
        placeholder="sam@yourcompany.com"
        value={email}
        onValueChange={setEmail}
      />
      {owner && (
        <fieldset className="korvi-role-choice">
          <legend>Role</legend>
          {(['MEMBER', 'ADMIN'] as const).map((r) => (
            <label key={r}>
              <input
                type="radio"
                name="invite-role"
                checked={role === r}
                onChange={() => {
                  setRole(r);
                }}
              />
              {r === 'MEMBER' ? 'Member' : 'Admin'}
            </label>
          ))}
        </fieldset>
      )}
      <Button
        type="submit"
        variant="primary"
        busy={busy}
        busyLabel="Inviting…"
        disabled={!emailAcceptable(trimmed)}
      >
        Invite
      </Button>
      {error !== undefined ? (
        <p className="korvi-error" role="alert">
          {error}
        </p>
      ) : sentTo !== undefined ? (
        <p role="status">
          We emailed {sentTo} an invite. They can also find it in Settings → Workspaces, or when
          they first set up Korvi.
        </p>
      ) : (
        <p className="korvi-muted">
          They need a Korvi account first. Ask them to sign up, then invite them here.
        </p>
      )}
    </form>
  );
}
