// Workspaces, their members and invites.
import { array, bool, nullable, object, oneOf, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A person's role in a workspace. */
export type Role = 'OWNER' | 'ADMIN' | 'MEMBER';

const role: Decoder<Role> = oneOf('OWNER', 'ADMIN', 'MEMBER');

/** A workspace as listed for the signed-in person. */
export interface WireWorkspace {
  readonly id: string;
  readonly name: string;
  readonly type: 'INDIVIDUAL' | 'TEAM';
  readonly role: Role;
  readonly status: string;
  readonly pending_payment?: boolean;
  readonly created_at: string;
}

const workspaceFields = {
  id: str,
  name: str,
  type: oneOf('INDIVIDUAL', 'TEAM'),
  role,
  status: str,
  pending_payment: optional(bool),
  created_at: str,
};

/** Reads a workspace as listed for the signed-in person. */
export const wireWorkspace: Decoder<WireWorkspace> = object(workspaceFields);

/** A member of a workspace, or an open invite. */
export interface WireMember {
  readonly id: string;
  readonly user_id: string | null;
  readonly email: string;
  readonly first_name?: string | null;
  readonly last_name?: string | null;
  readonly role: Role;
  readonly status: string;
  readonly invited_at?: string | null;
  readonly joined_at?: string | null;
}

const wireMember: Decoder<WireMember> = object({
  id: str,
  user_id: nullable(str),
  email: str,
  first_name: optional(nullable(str)),
  last_name: optional(nullable(str)),
  role,
  status: str,
  invited_at: optional(nullable(str)),
  joined_at: optional(nullable(str)),
});

/** A workspace with its members. */
export interface WireWorkspaceDetail extends WireWorkspace {
  readonly members: readonly WireMember[];
}

const wireWorkspaceDetail: Decoder<WireWorkspaceDetail> = object({
  ...workspaceFields,
  members: array(wireMember),
});

/** An invite the signed-in person has not answered yet. */
export interface WireInvite {
  readonly member_id: string;
  readonly organization_id: string;
  readonly organization_name: string;
  readonly organization_type: string;
  readonly role: Role;
  readonly invited_at: string;
}

const wireInvite: Decoder<WireInvite> = object({
  member_id: str,
  organization_id: str,
  organization_name: str,
  organization_type: str,
  role,
  invited_at: str,
});

const base = '/api/v1/organizations';
const member = (org: string, id: string): string => `${base}/${s(org)}/members/${s(id)}`;

/** Workspaces, members and invites. */
export const organizationsApi = {
  /** The signed-in person's workspaces, oldest first. */
  list: () => answer(array(wireWorkspace), api.get(base)),
  /** Makes a workspace with the caller as its owner. */
  create: (body: { readonly name: string; readonly type: string }) =>
    answer(wireWorkspace, api.post(base, body)),
  /** One workspace with its members. */
  detail: (org: string) => answer(wireWorkspaceDetail, api.get(`${base}/${s(org)}`)),
  /** Invites a person by email. */
  addMember: (org: string, body: { readonly email: string; readonly role?: Role }) =>
    answer(wireMember, api.post(`${base}/${s(org)}/members`, body)),
  /** Changes a member's role. */
  updateMemberRole: (org: string, id: string, body: { readonly role: Role }) =>
    answer(wireMember, api.patch(`${member(org, id)}/role`, body)),
  /** Suspends or reactivates a member. */
  updateMemberStatus: (org: string, id: string, body: { readonly status: string }) =>
    answer(wireMember, api.patch(`${member(org, id)}/status`, body)),
  /** Removes a member or cancels an invite. */
  removeMember: (org: string, id: string) => api.delete(member(org, id)),
  /** Invites waiting for the signed-in person. */
  invites: () => answer(array(wireInvite), api.get(`${base}/invites`)),
  /** Joins the workspace of an invite. */
  acceptInvite: (id: string) => answer(wireInvite, api.post(`${base}/invites/${s(id)}/accept`)),
  /** Turns an invite down. */
  declineInvite: (id: string) => api.post(`${base}/invites/${s(id)}/decline`),
};
