// The audit log of a workspace.
import {
  array,
  dict,
  nullable,
  num,
  object,
  optional,
  str,
  unknownValue,
  type Decoder,
} from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { filterQuery, nonEmpty, segment as s, type Filters } from './query.ts';

/** One event of the audit log. */
export interface WireAuditEvent {
  readonly id: string;
  readonly agent_id?: string | null;
  readonly agent_name?: string | null;
  /** "allowed", "approved", "waiting", "denied", "blocked", "granted" or "revoked". */
  readonly decision: string;
  readonly tool?: string | null;
  readonly tool_name?: string | null;
  readonly kind?: string | null;
  readonly scope_type?: string | null;
  readonly server?: string | null;
  readonly asked_at?: string | null;
  readonly answered_at?: string | null;
  readonly created_at?: string | null;
  readonly user_name?: string | null;
  readonly summary?: string | null;
  /** "ERROR", "TIMED_OUT", or another value for success. */
  readonly status?: string | null;
  readonly duration_ms?: number | null;
  /** "CHAT" for a grant made from a chat. */
  readonly source?: string | null;
  readonly input?: Readonly<Record<string, unknown>> | null;
}

const maybeText = optional(nullable(str));

const wireAuditEvent: Decoder<WireAuditEvent> = object({
  id: str,
  agent_id: maybeText,
  agent_name: maybeText,
  decision: str,
  tool: maybeText,
  tool_name: maybeText,
  kind: maybeText,
  scope_type: maybeText,
  server: maybeText,
  asked_at: maybeText,
  answered_at: maybeText,
  created_at: maybeText,
  user_name: maybeText,
  summary: maybeText,
  status: maybeText,
  duration_ms: optional(nullable(num)),
  source: maybeText,
  input: optional(nullable(dict(unknownValue))),
});

/** One page of the audit log. */
export interface WireAuditPage {
  readonly waiting?: readonly WireAuditEvent[];
  readonly events?: readonly WireAuditEvent[];
  readonly total?: number;
  /** "mine" when the person sees only their own chats. */
  readonly scope?: string;
}

const wireAuditPage: Decoder<WireAuditPage> = object({
  waiting: optional(array(wireAuditEvent)),
  events: optional(array(wireAuditEvent)),
  total: optional(num),
  scope: optional(str),
});

/** The workspace's audit log. */
export const auditApi = {
  /** Log entries; absent, empty, null and false filters are left out. */
  list: (org: string, filters?: Filters) =>
    api.get(`/api/v1/organizations/${s(org)}/audit`, nonEmpty(filterQuery(filters, 'B'))),
  /** One page: `flagged` only when filtering, `offset` only for older pages. */
  page: (org: string, flagged: boolean, offset?: number) =>
    answer(
      wireAuditPage,
      auditApi.list(org, {
        flagged: flagged ? 'true' : undefined,
        limit: AUDIT_PAGE_SIZE,
        offset: offset === undefined || offset === 0 ? undefined : offset,
      }),
    ),
};

/** Events asked for per page. */
export const AUDIT_PAGE_SIZE = 50;
