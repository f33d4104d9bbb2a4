// Where opening a notification leads, decided apart from the screen so it can be read as a table.
import { botOf, hint, type WireNotification } from './records.ts';

/** One move of the workspace screen. */
export type NotificationTarget =
  | { readonly kind: 'group'; readonly groupId: string }
  | { readonly kind: 'switch'; readonly orgId: string }
  | { readonly kind: 'routine'; readonly routineId: string; readonly turnId: string | undefined }
  | { readonly kind: 'invites' }
  | { readonly kind: 'crew'; readonly botId: string | undefined };

/**
 * The move for `n` on the workspace `currentOrg`; `hasWorkspace` says whether the person has a
 * workspace of that id.
 */
export function targetOf(
  n: WireNotification,
  currentOrg: string,
  hasWorkspace: (orgId: string) => boolean,
): NotificationTarget {
  const screen = hint(n, 'screen');
  const org =
    n.org_id !== undefined && n.org_id !== null && n.org_id !== '' ? n.org_id : hint(n, 'org_id');
  const other = org !== undefined && org !== currentOrg && hasWorkspace(org) ? org : undefined;
  const groupId = hint(n, 'group_id');
  if (screen === 'group' && groupId !== undefined && (org === undefined || org === currentOrg)) {
    return { kind: 'group', groupId };
  }
  const routineId = hint(n, 'routine_id');
  if (screen === 'routine' && routineId !== undefined) {
    return other !== undefined
      ? { kind: 'switch', orgId: other }
      : { kind: 'routine', routineId, turnId: hint(n, 'turn_id') };
  }
  if (screen === 'invites') {
    return { kind: 'invites' };
  }
  if (other !== undefined) {
    return { kind: 'switch', orgId: other };
  }
  return { kind: 'crew', botId: botOf(n) };
}
