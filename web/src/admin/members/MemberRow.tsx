import type { Role, WireMember } from '../../lib/api/organizations.ts';
import { Button } from '../../ui/Button.tsx';
import { displayName, initials, mayManage, ROLE_LABELS, STATUS_BADGES } from '../people.ts';

/** Props of {@link MemberRow}. */
export interface MemberRowProps {
  readonly member: WireMember;
  readonly actor: Role;
  readonly team: boolean;
  /** The row is the signed-in person's own membership. */
  readonly self: boolean;
  readonly busy: boolean;
  readonly onRole: () => void;
  readonly onStatus: () => void;
  readonly onRemove: () => void;
}

/** One member with the actions the signed-in person may take on them. */
export function MemberRow({
  member,
  actor,
  team,
  self,
  busy,
  onRole,
  onStatus,
  onRemove,
}: MemberRowProps) {
  const name = displayName(member);
  const invite = member.status === 'PENDING_INVITE';
  const manage = team && !self && mayManage(actor, member.role);
  const badge = STATUS_BADGES[member.status];
  return (
    <li className="korvi-member" aria-label={name}>
      <span className="korvi-avatar" aria-hidden="true">
        {initials(name)}
      </span>
      <span className="korvi-member-who">
        <strong>{name}</strong>
        <small>{member.email}</small>
      </span>
      <span>{ROLE_LABELS[member.role]}</span>
      {badge !== undefined && <span className="korvi-badge">{badge}</span>}
      {manage && (
        <span className="korvi-member-actions">
          {actor === 'OWNER' && !invite && (
            <Button variant="ghost" disabled={busy} onClick={onRole}>
              {member.role === 'ADMIN' ? 'Make member' : 'Make admin'}
            </Button>
          )}
          {!invite && (
            <Button variant="ghost" disabled={busy} onClick={onStatus}>
              {member.status === 'SUSPENDED' ? 'Reactivate' : 'Suspend'}
            </Button>
          )}
          <Button variant="ghost" disabled={busy} onClick={onRemove}>
            {invite ? 'Cancel invite' : 'Remove'}
          </Button>
        </span>
      )}
    </li>
  );
}
