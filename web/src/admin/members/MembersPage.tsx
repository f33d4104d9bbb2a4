import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import {
  organizationsApi,
  type WireMember,
  type WireWorkspace,
  type WireWorkspaceDetail,
} from '../../lib/api/organizations.ts';
import type { SessionRecord } from '../../session/store.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import { useSummary } from '../billing/use-billing.ts';
import { displayName } from '../people.ts';
import { InviteForm } from './InviteForm.tsx';
import { MemberRow } from './MemberRow.tsx';

/** Props of {@link MembersPage}. */
export interface MembersPageProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  /** Opens "Plan and billing". */
  readonly onBilling: () => void;
}

/** The "Members" settings page: the member list, invites and what managers may change. */
export default function MembersPage({ session, workspace, onBilling }: MembersPageProps) {
  const detail = useResource(`workspace:${workspace.id}`, () =>
    organizationsApi.detail(workspace.id),
  );
  const billing = useSummary(workspace.id);
  const [inviting, setInviting] = useState(false);
  const [busyRow, setBusyRow] = useState<string | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);
  const [removing, setRemoving] = useState<WireMember | undefined>(undefined);
  const team = workspace.type === 'TEAM';
  const role = workspace.role;
  const manager = team && (role === 'OWNER' || role === 'ADMIN');

  const replace = (member: WireMember): void => {
    detail.setData((d) =>
      d === undefined
        ? d
        : { ...d, members: d.members.map((m) => (m.id === member.id ? member : m)) },
    );
  };
  const change = async (member: WireMember, run: () => Promise<WireMember>): Promise<void> => {
    setBusyRow(member.id);
    setError(undefined);
    try {
      replace(await run());
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusyRow(undefined);
    }
  };

  const summary = billing.data;
  const sub = summary?.subscription;
  const seatLine =
    team && summary?.enabled === true && (sub?.status === 'ACTIVE' || sub?.status === 'ON_HOLD');

  return (
    <div className="korvi-admin-page">
      <div className="korvi-admin-heading">
        <h1>Members</h1>
        {manager && (
          <Button
            variant={inviting ? 'secondary' : 'primary'}
            onClick={() => {
              setInviting((open) => !open);
            }}
          >
            {inviting ? 'Done' : 'Invite'}
          </Button>
        )}
      </div>
      {manager && inviting && (
        <InviteForm
          orgId={workspace.id}
          owner={role === 'OWNER'}
          onInvited={(member) => {
            detail.setData((d: WireWorkspaceDetail | undefined) =>
              d === undefined ? d : { ...d, members: [...d.members, member] },
            );
            billing.reload();
          }}
        />
      )}
      {seatLine && (
        <p className="korvi-seat-line">
          {summary.seats_used} of {sub.seats} seats in use
          {summary.seats_free <= 0
            ? '. Buy a seat to invite someone.'
            : ` · ${summary.seats_free} free`}{' '}
          {summary.can_manage && (
            <Button variant={summary.seats_free <= 0 ? 'primary' : 'secondary'} onClick={onBilling}>
              Buy seats
            </Button>
          )}
        </p>
      )}
      {!team && <p>{workspace.name} is a personal workspace, so it&apos;s just you.</p>}
      {error !== undefined && (
        <p className="korvi-error" role="alert">
          {error}
        </p>
      )}
      {detail.data === undefined ? (
        detail.error === undefined ? (
          <p role="status">Loading members…</p>
        ) : (
          <div role="alert">
            <p>{errorMessage(detail.error)}</p>
            <Button onClick={detail.reload}>Try again</Button>
          </div>
        )
      ) : (
        <ul className="korvi-member-list" aria-label="Members">
          {detail.data.members.map((member) => (
            <MemberRow
              key={member.id}
              member={member}
              actor={role}
              team={team}
              self={member.user_id === session.user.id}
              busy={busyRow === member.id}
              onRole={() =>
                void change(member, () =>
                  organizationsApi.updateMemberRole(workspace.id, member.id, {
                    role: member.role === 'ADMIN' ? 'MEMBER' : 'ADMIN',
                  }),
                )
              }
              onStatus={() =>
                void change(member, () =>
                  organizationsApi.updateMemberStatus(workspace.id, member.id, {
                    status: member.status === 'SUSPENDED' ? 'ACTIVE' : 'SUSPENDED',
                  }),
                )
              }
              onRemove={() => {
                setRemoving(member);
              }}
            />
          ))}
        </ul>
      )}
      {team && (
        <p className="korvi-muted">
          Owners and admins can invite people and change what they can do. Only the owner can make
          someone an admin.
        </p>
      )}
      {removing !== undefined && (
        <ConfirmDialog
          open
          onOpenChange={(open) => {
            if (!open) {
              setRemoving(undefined);
            }
          }}
          title={
            removing.status === 'PENDING_INVITE'
              ? `Cancel ${displayName(removing)}'s invite?`
              : `Remove ${displayName(removing)}?`
          }
          text={`They lose access to ${workspace.name} and its bots. You can invite them again later.`}
          confirmLabel={removing.status === 'PENDING_INVITE' ? 'Cancel invite' : 'Remove'}
          busyLabel="Removing…"
          onConfirm={async () => {
            await organizationsApi.removeMember(workspace.id, removing.id);
            detail.setData((d) =>
              d === undefined
                ? d
                : { ...d, members: d.members.filter((m) => m.id !== removing.id) },
            );
            setRemoving(undefined);
            billing.reload();
          }}
        />
      )}
    </div>
  );
}
