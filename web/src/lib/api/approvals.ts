// Requests that wait for the signed-in person: permission requests, payments and questions.
import { api } from './caller.ts';

/** A payment a bot asks permission for, amount in major units. */
export interface WirePayment {
  readonly amount?: number;
  readonly currency?: string;
  readonly merchant?: string;
  readonly url?: string;
  readonly description?: string;
}

/** A question form of a waiting entry. */
export interface WireApprovalInput {
  readonly title?: string;
  readonly message?: string;
  readonly fields?: readonly Readonly<Record<string, unknown>>[];
  readonly expires_at?: string;
}

/** One waiting request as the approvals list sends it. */
export interface WireApproval {
  readonly turn_id: string;
  readonly call_id: string;
  readonly agent_id: string;
  readonly routine_id?: string | null;
  readonly name?: string;
  readonly tool?: string;
  readonly server?: string;
  readonly summary?: string;
  readonly choices?: readonly string[];
  readonly asked_at?: string;
  readonly payment?: WirePayment | null;
  /** "input" for a question. */
  readonly kind?: string;
  readonly input?: WireApprovalInput | null;
}

/** The approvals list of the signed-in person. */
export const approvalsApi = {
  /** Every request waiting for the person, across their workspaces. */
  list: () => api.get('/api/v1/chat/approvals') as Promise<readonly WireApproval[]>,
};
