// Workspaces, their members and invites.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A person's role in a workspace. */
export type Role = 'OWNER' | 'ADMIN' | 'MEMBER';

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

/** A workspace with its members. */
export interface WireWorkspaceDetail extends WireWorkspace {
  readonly members: readonly WireMember[];
}

/** An invite the signed-in person has not answered yet. */
export interface WireInvite {
  readonly member_id: string;
  readonly organization_id: string;
  readonly organization_name: string;
  readonly organization_type: string;
  readonly role: Role;
  readonly invited_at: string;
}

const base = '/api/v1/organizations';
const member = (org: string, id: string): string => `${base}/${s(org)}/members/${s(id)}`;

/** Workspaces, members and invites. */
export const organizationsApi = {
  /** The signed-in person's workspaces, oldest first. */
  list: async () => (await api.get(base)) as WireWorkspace[],
  /** Makes a workspace with the caller as its owner. */
  create: async (body: { readonly name: string; readonly type: string }) =>
    (await api.post(base, body)) as WireWorkspace,
  /** One workspace with its members. */
  detail: async (org: string) => (await api.get(`${base}/${s(org)}`)) as WireWorkspaceDetail,
  /** Invites a person by email. */
  addMember: async (org: string, body: { readonly email: string; readonly role?: Role }) =>
    (await api.post(`${base}/${s(org)}/members`, body)) as WireMember,
  /** Changes a member's role. */
  updateMemberRole: async (org: string, id: string, body: { readonly role: Role }) =>
    (await api.patch(`${member(org, id)}/role`, body)) as WireMember,
  /** Suspends or reactivates a member. */
  updateMemberStatus: async (org: string, id: string, body: { readonly status: string }) =>
    (await api.patch(`${member(org, id)}/status`, body)) as WireMember,
  /** Removes a member or cancels an invite. */
  removeMember: (org: string, id: string) => api.delete(member(org, id)),
  /** Invites waiting for the signed-in person. */
  invites: async () => (await api.get(`${base}/invites`)) as WireInvite[],
  /** Joins the workspace of an invite. */
  acceptInvite: async (id: string) =>
    (await api.post(`${base}/invites/${s(id)}/accept`)) as WireInvite,
  /** Turns an invite down. */
  declineInvite: (id: string) => api.post(`${base}/invites/${s(id)}/decline`),
};
