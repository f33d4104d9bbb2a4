import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { organizationsApi, type WireInvite, type WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import { useResource } from '../state/use-resource.ts';
import { Button } from '../ui/Button.tsx';
import { longDate } from './format.ts';
import { useInvites } from './invites.ts';
import { badgeLetter, ROLE_LABELS, typeLabel } from './people.ts';
import { useActiveWorkspace } from '../state/workspaces.ts';

/** Props of {@link WorkspacesPage}. */
export interface WorkspacesPageProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  readonly onNewWorkspace: () => void;
}

/** The "Workspaces" settings page: the active workspace, all workspaces and open invites. */
export default function WorkspacesPage({
  session,
  workspace,
  onNewWorkspace,
}: WorkspacesPageProps) {
  const userId = session.user.id;
  const { list, choose, reload } = useActiveWorkspace(userId);
  const detail = useResource(`workspace:${workspace.id}`, () =>
    organizationsApi.detail(workspace.id),
  );
  const invites = useInvites(userId);
  const all = list.state === 'loaded' ? list.workspaces : [workspace];
  const owner = workspace.role === 'OWNER';

  return (
    <div className="korvi-admin-page">
      <div className="korvi-admin-heading">
        <h1>Workspaces</h1>
        <Button variant="primary" onClick={onNewWorkspace}>
          New workspace
        </Button>
      </div>
      <section className="korvi-admin-card" aria-label="Current workspace">
        <div className="korvi-workspace-title">
          <span className="korvi-workspace-badge" aria-hidden="true">
            {badgeLetter(workspace.name)}
          </span>
          <div>
            <h2>{workspace.name}</h2>
            <p className="korvi-muted">Renaming a workspace isn&apos;t available yet.</p>
          </div>
        </div>
        <dl className="korvi-facts">
          <dt>Type</dt>
          <dd>{typeLabel(workspace.type)}</dd>
          <dt>Your role</dt>
          <dd>{ROLE_LABELS[workspace.role]}</dd>
          <dt>Created</dt>
          <dd>{longDate(workspace.created_at)}</dd>
          <dt>Members</dt>
          <dd>{detail.data === undefined ? '…' : detail.data.members.length}</dd>
        </dl>
        <Button disabled>{owner ? 'Delete workspace' : 'Leave workspace'}</Button>
        <p className="korvi-muted">
          {owner ? 'Deleting' : 'Leaving'} a workspace isn&apos;t available yet.
        </p>
      </section>
      <section aria-label="All workspaces">
        <h2>All workspaces</h2>
        <ul className="korvi-workspace-list">
          {all.map((w) => (
            <li key={w.id}>
              <span className="korvi-workspace-badge" aria-hidden="true">
                {badgeLetter(w.name)}
              </span>
              <span className="korvi-member-who">
                <strong>{w.name}</strong>
                <small>
                  {typeLabel(w.type)} · {ROLE_LABELS[w.role]}
                </small>
              </span>
              {w.id === workspace.id ? (
                <span className="korvi-badge">Current</span>
              ) : (
                <Button
                  aria-label={`Switch to ${w.name}`}
                  onClick={() => {
                    choose(w.id);
                  }}
                >
                  Switch
                </Button>
              )}
            </li>
          ))}
        </ul>
      </section>
      {invites.invites.length > 0 && (
        <section aria-label="Invites">
          <h2>Invites</h2>
          <ul className="korvi-workspace-list">
            {invites.invites.map((invite) => (
              <InviteRow
                key={invite.member_id}
                invite={invite}
                onJoin={async () => {
                  if ((await invites.accept(invite)) !== undefined) {
                    // The joined workspace may sort first; pin the open one so it stays active.
                    choose(workspace.id);
                    reload();
                  }
                }}
                onDecline={() => invites.decline(invite)}
              />
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}

/** Props of {@link InviteRow}. */
export interface InviteRowProps {
  readonly invite: WireInvite;
  readonly onJoin: () => Promise<void>;
  readonly onDecline: () => Promise<void>;
}

/** One open invite with "Decline" and "Join"; a failure shows its sentence beside it. */
export function InviteRow({ invite, onJoin, onDecline }: InviteRowProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const run = async (action: () => Promise<void>): Promise<void> => {
    setBusy(true);
    setError(undefined);
    try {
      await action();
    } catch (failure) {
      setError(errorMessage(failure));
      setBusy(false);
    }
  };
  return (
    <li aria-label={`Invite to ${invite.organization_name}`}>
      <span className="korvi-workspace-badge" aria-hidden="true">
        {badgeLetter(invite.organization_name)}
      </span>
      <span className="korvi-member-who">
        <strong>{invite.organization_name}</strong>
        <small>Invited you as {ROLE_LABELS[invite.role].toLowerCase()}</small>
        {error !== undefined && (
          <small className="korvi-error" role="alert">
            {error}
          </small>
        )}
      </span>
      <Button disabled={busy} onClick={() => void run(onDecline)}>
        Decline
      </Button>
      <Button variant="primary" disabled={busy} onClick={() => void run(onJoin)}>
        Join
      </Button>
    </li>
  );
}
