// Weekly usage limits of a workspace.
import {
  array,
  bool,
  nullable,
  num,
  object,
  oneOf,
  optional,
  str,
  type Decoder,
} from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A top-up on sale; the price is in the currency's smallest unit. */
export interface WireTopUpPack {
  readonly id: string;
  readonly price_cents: number;
  readonly currency: string;
  readonly credit_percent: number;
}

/** One member's share of the week, for managers. */
export interface WireUsageMember {
  readonly user_id: string;
  readonly name: string;
  readonly email: string;
  readonly percent: number;
}

/** State of the week's usage. */
export type UsageState = 'OK' | 'WARNING' | 'EXHAUSTED';

/** A workspace's usage this week and its limit settings. */
export interface WireUsageSummary {
  readonly metered: boolean;
  readonly state: UsageState;
  readonly percent_used: number;
  readonly budget_percent: number;
  readonly credit_percent: number;
  readonly ai_percent: number;
  readonly computer_percent: number;
  readonly you_percent: number;
  readonly member_cap_percent: number | null;
  readonly cheaper_model_fallback: boolean;
  readonly on_cheaper_model: boolean;
  readonly resets_at: string;
  readonly can_manage: boolean;
  readonly plan_name: string | null;
  readonly top_up_packs: readonly WireTopUpPack[];
  readonly members?: readonly WireUsageMember[];
}

const wirePack: Decoder<WireTopUpPack> = object({
  id: str,
  price_cents: num,
  currency: str,
  credit_percent: num,
});

const wireMember: Decoder<WireUsageMember> = object({
  user_id: str,
  name: str,
  email: str,
  percent: num,
});

/** Decodes a usage summary. */
export const wireUsageSummary: Decoder<WireUsageSummary> = object({
  metered: bool,
  state: oneOf('OK', 'WARNING', 'EXHAUSTED'),
  percent_used: num,
  budget_percent: num,
  credit_percent: num,
  ai_percent: num,
  computer_percent: num,
  you_percent: num,
  member_cap_percent: nullable(num),
  cheaper_model_fallback: bool,
  on_cheaper_model: bool,
  resets_at: str,
  can_manage: bool,
  plan_name: nullable(str),
  top_up_packs: array(wirePack),
  members: optional(array(wireMember)),
});

/** The limit settings; both fields are always sent. */
export interface UsageSettingsBody {
  readonly cheaper_model_fallback: boolean;
  readonly member_cap_percent: number | null;
}

const usage = (org: string): string => `/api/v1/organizations/${s(org)}/usage`;

/** Usage figures and limit settings. */
export const usageApi = {
  /** This week's usage and limits. */
  summary: (org: string) => answer(wireUsageSummary, api.get(usage(org))),
  /** Changes the limit settings; answers the new summary. */
  updateSettings: (org: string, body: UsageSettingsBody) =>
    answer(wireUsageSummary, api.put(`${usage(org)}/settings`, body)),
};
