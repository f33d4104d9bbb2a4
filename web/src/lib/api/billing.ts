// Plans, subscriptions, seats, payments and top-ups of a workspace.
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

/** A preview of a seat or plan change. */
export interface WirePreview {
  readonly effective: string;
  readonly charge_now: number;
  readonly next_bill_amount: number;
  readonly currency: string;
  readonly next_billing_date: string | null;
}

/** An answer that may carry a page where the person pays. */
export interface WirePaymentLink {
  readonly payment_link: string | null;
  readonly [field: string]: unknown;
}

/** One page of past payments. */
export interface WirePayments {
  readonly payments: readonly Readonly<Record<string, unknown>>[];
  readonly total: number;
}

const billing = (org: string): string => `/api/v1/organizations/${s(org)}/billing`;

/** Plans and a workspace's billing. */
export const billingApi = {
  /** The plan catalogue; filters that are false, empty or zero are left out. */
  plans: (filters?: Filters) =>
    publicApi.get(withQuery('/api/v1/plans', nonEmpty(filterQuery(filters, 'truthy')))),
  /** The workspace's subscription, seats and pending order. */
  summary: (org: string) => api.get(billing(org)),
  /** Starts buying a plan; answers the checkout page. */
  checkout: async (org: string, body: Readonly<Record<string, unknown>>) =>
    (await api.post(`${billing(org)}/checkout`, body)) as { readonly checkout_url: string },
  /** What a seat change would cost. */
  previewSeats: async (org: string, seats: number) =>
    (await api.post(`${billing(org)}/seats/preview`, { seats })) as WirePreview,
  /** Changes the seat count. */
  changeSeats: async (org: string, seats: number) =>
    (await api.post(`${billing(org)}/seats`, { seats })) as WirePaymentLink,
  /** What a plan change would cost. */
  previewPlan: async (org: string, planId: string) =>
    (await api.post(`${billing(org)}/plan/preview`, { plan_id: planId })) as WirePreview,
  /** Changes the plan. */
  changePlan: async (org: string, planId: string) =>
    (await api.post(`${billing(org)}/plan`, { plan_id: planId })) as WirePaymentLink,
  /** Cancels at the end of the period. */
  cancel: (org: string) => api.post(`${billing(org)}/cancel`),
  /** Takes a cancellation back. */
  resume: (org: string) => api.post(`${billing(org)}/resume`),
  /** A page where the person manages payment details. */
  portal: async (org: string, returnUrl?: string) =>
    (await api.post(
      `${billing(org)}/portal`,
      returnUrl === undefined ? undefined : { return_url: returnUrl },
    )) as { readonly url: string },
  /** Buys a top-up pack; answers the checkout page. */
  topUp: async (org: string, packId: string) =>
    (await api.post(`${billing(org)}/top-ups`, { pack_id: packId })) as {
      readonly checkout_url: string;
    },
  /** The packs on offer and the top-ups bought. */
  topUps: (org: string) => api.get(`${billing(org)}/top-ups`),
  /** A page of past payments. */
  payments: async (org: string, page: { readonly limit?: number; readonly offset?: number } = {}) =>
    (await api.get(
      `${billing(org)}/payments`,
      nonEmpty({
        ...(page.limit === undefined ? {} : { limit: String(page.limit) }),
        ...(page.offset === undefined ? {} : { offset: String(page.offset) }),
      }),
    )) as WirePayments,
};
