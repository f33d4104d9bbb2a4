// Plans, subscriptions, seats, payments and top-ups of a workspace.
import {
  array,
  bool,
  nullable,
  num,
  object,
  openObject,
  optional,
  str,
  type Decoder,
} from '../decode.ts';
import { answer } from './answer.ts';
import { api, publicApi } from './caller.ts';
import { filterQuery, nonEmpty, segment as s, type Filters } from './query.ts';
import { withQuery } from './client.ts';

/** A plan of the catalogue; the price is per seat per billing cycle. */
export interface WirePlan {
  readonly id: string;
  readonly name: string;
  readonly description?: string | null;
  readonly price: { readonly amount: number; readonly currency: string };
  readonly billing_cycle: string;
  readonly user_types: readonly string[];
  readonly features?: readonly { readonly key: string; readonly label: string }[];
  readonly visibility?: { readonly badge?: string | null; readonly order?: number | null } | null;
  readonly is_recommended?: boolean;
}

const wirePlan: Decoder<WirePlan> = object({
  id: str,
  name: str,
  description: optional(nullable(str)),
  price: object({ amount: num, currency: str }),
  billing_cycle: str,
  user_types: array(str),
  features: optional(array(object({ key: str, label: str }))),
  visibility: optional(
    nullable(object({ badge: optional(nullable(str)), order: optional(nullable(num)) })),
  ),
  is_recommended: optional(bool),
});

/** The plan catalogue; the list may be left out, which reads as no plans. */
export interface WirePlans {
  readonly plans?: WirePlan[];
}

const wirePlans: Decoder<WirePlans> = object({ plans: optional(array(wirePlan)) });

/** A workspace's subscription. */
export interface WireSubscription {
  readonly id: string;
  readonly status: string;
  readonly plan_id: string;
  readonly plan_name: string;
  readonly billing_cycle: string;
  readonly seats: number;
  readonly amount_per_seat: number;
  readonly currency: string;
  readonly country: string;
  readonly current_period_end: string | null;
  readonly cancel_at_period_end: boolean;
  readonly scheduled_plan_id?: string | null;
  readonly scheduled_plan_name?: string | null;
  readonly scheduled_seats?: number | null;
  readonly grace_ends_at?: string | null;
}

const wireSubscription: Decoder<WireSubscription> = object({
  id: str,
  status: str,
  plan_id: str,
  plan_name: str,
  billing_cycle: str,
  seats: num,
  amount_per_seat: num,
  currency: str,
  country: str,
  current_period_end: nullable(str),
  cancel_at_period_end: bool,
  scheduled_plan_id: optional(nullable(str)),
  scheduled_plan_name: optional(nullable(str)),
  scheduled_seats: optional(nullable(num)),
  grace_ends_at: optional(nullable(str)),
});

/** A workspace's billing summary. */
export interface WireBillingSummary {
  readonly enabled: boolean;
  readonly can_manage: boolean;
  readonly organization_type: string;
  readonly seats_used: number;
  readonly seats_free: number;
  readonly subscription: WireSubscription | null;
  readonly pending_order: {
    readonly to_seats: number;
    readonly payment_link?: string | null;
  } | null;
}

const wireBillingSummary: Decoder<WireBillingSummary> = object({
  enabled: bool,
  can_manage: bool,
  organization_type: str,
  seats_used: num,
  seats_free: num,
  subscription: nullable(wireSubscription),
  pending_order: nullable(object({ to_seats: num, payment_link: optional(nullable(str)) })),
});

/** One past payment. */
export interface WirePayment {
  readonly id: string;
  readonly status: string;
  readonly amount: number;
  readonly currency: string;
  readonly tax?: number | null;
  readonly paid_at?: string | null;
  readonly created_at: string;
  readonly error_message?: string | null;
  readonly invoice_url?: string | null;
}

const wirePayment: Decoder<WirePayment> = object({
  id: str,
  status: str,
  amount: num,
  currency: str,
  tax: optional(nullable(num)),
  paid_at: optional(nullable(str)),
  created_at: str,
  error_message: optional(nullable(str)),
  invoice_url: optional(nullable(str)),
});

/** A preview of a seat or plan change. */
export interface WirePreview {
  readonly effective: string;
  readonly charge_now: number;
  readonly next_bill_amount: number;
  readonly currency: string;
  readonly next_billing_date: string | null;
}

const wirePreview: Decoder<WirePreview> = object({
  effective: str,
  charge_now: num,
  next_bill_amount: num,
  currency: str,
  next_billing_date: nullable(str),
});

/** An answer that may carry a page where the person pays. */
export interface WirePaymentLink {
  readonly payment_link: string | null;
  readonly [field: string]: unknown;
}

// The rest of a change's answer (its order, when it starts) is handed on as it came.
const wirePaymentLink: Decoder<WirePaymentLink> = openObject({ payment_link: nullable(str) });

const checkoutAnswer = object({ checkout_url: str });

/** One page of past payments. */
export interface WirePayments {
  readonly payments: readonly WirePayment[];
  readonly total: number;
}

const wirePayments: Decoder<WirePayments> = object({ payments: array(wirePayment), total: num });

const billing = (org: string): string => `/api/v1/organizations/${s(org)}/billing`;

/** Plans and a workspace's billing. */
export const billingApi = {
  /** The plan catalogue; filters that are false, empty or zero are left out. */
  plans: (filters?: Filters) =>
    answer(
      wirePlans,
      publicApi.get(withQuery('/api/v1/plans', nonEmpty(filterQuery(filters, 'truthy')))),
    ),
  /** The workspace's subscription, seats and pending order. */
  summary: (org: string) => answer(wireBillingSummary, api.get(billing(org))),
  /** Starts buying a plan; answers the checkout page. */
  checkout: (org: string, body: Readonly<Record<string, unknown>>) =>
    answer(checkoutAnswer, api.post(`${billing(org)}/checkout`, body)),
  /** What a seat change would cost. */
  previewSeats: (org: string, seats: number) =>
    answer(wirePreview, api.post(`${billing(org)}/seats/preview`, { seats })),
  /** Changes the seat count. */
  changeSeats: (org: string, seats: number) =>
    answer(wirePaymentLink, api.post(`${billing(org)}/seats`, { seats })),
  /** What a plan change would cost. */
  previewPlan: (org: string, planId: string) =>
    answer(wirePreview, api.post(`${billing(org)}/plan/preview`, { plan_id: planId })),
  /** Changes the plan. */
  changePlan: (org: string, planId: string) =>
    answer(wirePaymentLink, api.post(`${billing(org)}/plan`, { plan_id: planId })),
  /** Cancels at the end of the period. */
  cancel: (org: string) => api.post(`${billing(org)}/cancel`),
  /** Takes a cancellation back. */
  resume: (org: string) => api.post(`${billing(org)}/resume`),
  /** A page where the person manages payment details. */
  portal: (org: string, returnUrl?: string) =>
    answer(
      object({ url: str }),
      api.post(
        `${billing(org)}/portal`,
        returnUrl === undefined ? undefined : { return_url: returnUrl },
      ),
    ),
  /** Buys a top-up pack; answers the checkout page. */
  topUp: (org: string, packId: string) =>
    answer(checkoutAnswer, api.post(`${billing(org)}/top-ups`, { pack_id: packId })),
  /** The packs on offer and the top-ups bought. */
  topUps: (org: string) => api.get(`${billing(org)}/top-ups`),
  /** A page of past payments. */
  payments: (org: string, page: { readonly limit?: number; readonly offset?: number } = {}) =>
    answer(
      wirePayments,
      api.get(
        `${billing(org)}/payments`,
        nonEmpty({
          ...(page.limit === undefined ? {} : { limit: String(page.limit) }),
          ...(page.offset === undefined ? {} : { offset: String(page.offset) }),
        }),
      ),
    ),
};
