// Requests that wait for the signed-in person: permission requests, payments and questions.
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

/** A payment a bot asks permission for, amount in major units. */
export interface WirePayment {
  readonly amount?: number;
  readonly currency?: string;
  readonly merchant?: string;
  readonly url?: string;
  readonly description?: string;
}

const wirePayment: Decoder<WirePayment> = object({
  amount: optional(num),
  currency: optional(str),
  merchant: optional(str),
  url: optional(str),
  description: optional(str),
});

/** A question form of a waiting entry. */
export interface WireApprovalInput {
  readonly title?: string;
  readonly message?: string;
  readonly fields?: readonly Readonly<Record<string, unknown>>[];
  readonly expires_at?: string;
}

// The form's fields are read by the form's own rules, which know each field kind.
const wireApprovalInput: Decoder<WireApprovalInput> = object({
  title: optional(str),
  message: optional(str),
  fields: optional(array(dict(unknownValue))),
  expires_at: optional(str),
});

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

/** Reads one waiting request. */
export const wireApproval: Decoder<WireApproval> = object({
  turn_id: str,
  call_id: str,
  agent_id: str,
  routine_id: optional(nullable(str)),
  name: optional(str),
  tool: optional(str),
  server: optional(str),
  summary: optional(str),
  choices: optional(array(str)),
  asked_at: optional(str),
  payment: optional(nullable(wirePayment)),
  kind: optional(str),
  input: optional(nullable(wireApprovalInput)),
});

/** The approvals list of the signed-in person. */
export const approvalsApi = {
  /** Every request waiting for the person, across their workspaces. */
  list: () => answer(array(wireApproval), api.get('/api/v1/chat/approvals')),
};
