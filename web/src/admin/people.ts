// How people, roles and workspaces are named on screen, and who may manage whom.
import type { Role, WireMember } from '../lib/api/organizations.ts';

/** Labels of workspace types. */
export const TYPE_LABELS: Readonly<Record<string, string>> = {
  INDIVIDUAL: 'Personal',
  TEAM: 'Team',
};

/** Labels of roles. */
export const ROLE_LABELS: Readonly<Record<Role, string>> = {
  OWNER: 'Owner',
  ADMIN: 'Admin',
  MEMBER: 'Member',
};

/** Badges of member statuses; an active member has none. */
export const STATUS_BADGES: Readonly<Record<string, string>> = {
  PENDING_INVITE: 'Invited',
  SUSPENDED: 'Suspended',
};

/** The label of a workspace type, or the code itself when unknown. */
export function typeLabel(type: string): string {
  return TYPE_LABELS[type] ?? type;
}

/** First and last name, or the part of the email before the at sign. */
export function displayName(
  member: Pick<WireMember, 'email' | 'first_name' | 'last_name'>,
): string {
  const name = [member.first_name ?? '', member.last_name ?? '']
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join(' ');
  return name !== '' ? name : (member.email.split('@')[0] ?? '');
}

const segmenter = new Intl.Segmenter('en', { granularity: 'grapheme' });

// Characters as people see them, so accented letters and emoji are never split.
function characters(text: string): string[] {
  return Array.from(segmenter.segment(text), (part) => part.segment);
}

/** Two letters for an avatar: first letters of the first two words, or a word's first two. */
export function initials(name: string): string {
  const parts = name
    .split(/[\s._-]+/)
    .filter((part) => part !== '')
    .map(characters);
  const [first, second] = parts;
  if (first === undefined) {
    return '?';
  }
  const letters =
    second === undefined ? first.slice(0, 2).join('') : `${first[0] ?? ''}${second[0] ?? ''}`;
  return letters.toUpperCase();
}

/** The badge letter of a workspace. */
export function badgeLetter(name: string): string {
  const first = characters(name.trim())[0];
  return first === undefined ? 'W' : first.toUpperCase();
}

/** Whether someone with role `actor` may manage a member with role `target` (never themselves). */
export function mayManage(actor: Role, target: Role): boolean {
  if (actor === 'OWNER') {
    return target !== 'OWNER';
  }
  return actor === 'ADMIN' && target === 'MEMBER';
}
