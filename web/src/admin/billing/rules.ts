// The billing page's pure rules: preview rows, seat button labels, status labels and the watch.
import type { WireBillingSummary, WirePreview, WireSubscription } from '../../lib/api/billing.ts';
import { cycleWord, formatMoney, longDate, seatCount, seatWord } from '../format.ts';

/** One row of a price preview. */
export interface PreviewRow {
  readonly label: string;
  readonly amount: string;
  readonly detail: string;
}

/** A price preview as shown: two rows and, for a change that starts now, a footnote. */
export interface PreviewView {
  readonly rows: readonly [PreviewRow, PreviewRow];
  readonly footnote?: string;
}

/** Turns a preview answer into the rows the seat and plan dialogs show. */
export function previewView(preview: WirePreview, cycle: string): PreviewView {
  const date =
    preview.next_billing_date === null || preview.next_billing_date === ''
      ? 'your next billing date'
      : longDate(preview.next_billing_date) || 'your next billing date';
  const money = (amount: number): string => formatMoney(amount, preview.currency);
  if (preview.effective === 'now') {
    return {
      rows: [
        {
          label: 'Charged now',
          amount: money(preview.charge_now),
          detail: 'For the rest of this period, to your saved payment method',
        },
        {
          label: `From ${date}`,
          amount: `${money(preview.next_bill_amount)} / ${cycleWord(cycle)}`,
          detail: 'Your billing date stays the same',
        },
      ],
      footnote: "Plus tax. If your bank asks you to confirm, we'll open the page in your browser.",
    };
  }
  return {
    rows: [
      { label: 'Charged now', amount: money(0), detail: 'Nothing changes until your next bill' },
      {
        label: `From ${date}`,
        amount: `${money(preview.next_bill_amount)} / ${cycleWord(cycle)}`,
        detail: 'The change takes effect then',
      },
    ],
  };
}

/** The label of the seat dialog's button for a wanted count. */
export function seatButtonLabel(options: {
  readonly current: number;
  readonly wanted: number;
  readonly preview: WirePreview | undefined;
  readonly periodEnd: string | null | undefined;
  readonly busy: boolean;
}): string {
  const { current, wanted, preview, periodEnd, busy } = options;
  if (busy) {
    return 'Working…';
  }
  if (wanted === current) {
    return 'No change';
  }
  if (wanted > current) {
    const added = wanted - current;
    return preview === undefined
      ? `Add ${added} ${seatWord(added)}`
      : `Pay ${formatMoney(preview.charge_now, preview.currency)} and add ${seatCount(added)}`;
  }
  const end = periodEnd ? longDate(periodEnd) : '';
  return `Go to ${seatCount(wanted)}${end === '' ? '' : ` on ${end}`}`;
}

/** Parses typed seat text: digits only, and 0 counts as nothing typed. */
export function typedSeats(text: string): number | undefined {
  const digits = text.replace(/\D/g, '');
  const value = digits === '' ? 0 : Number.parseInt(digits, 10);
  return value > 0 && Number.isSafeInteger(value) ? value : undefined;
}

const STATUS_LABELS: Readonly<Record<string, string>> = {
  PENDING: 'Waiting for payment',
  ACTIVE: 'Active',
  ON_HOLD: 'Payment failed',
  CANCELLED: 'Cancelled',
  EXPIRED: 'Ended',
  FAILED: 'Payment failed',
};

/** The status label of a subscription. */
export function subscriptionLabel(sub: WireSubscription): string {
  if (sub.status === 'ACTIVE' && sub.cancel_at_period_end) {
    return 'Ends soon';
  }
  return STATUS_LABELS[sub.status] ?? sub.status;
}

/** ACTIVE or ON_HOLD: the plan is paid for. */
export function isRunning(sub: WireSubscription | null | undefined): boolean {
  return sub?.status === 'ACTIVE' || sub?.status === 'ON_HOLD';
}

/** CANCELLED, EXPIRED or FAILED. */
export function isOver(sub: WireSubscription | null | undefined): boolean {
  return sub?.status === 'CANCELLED' || sub?.status === 'EXPIRED' || sub?.status === 'FAILED';
}

/** The label of a payment's status. */
export function paymentLabel(status: string): string {
  switch (status) {
    case 'succeeded':
      return 'Paid';
    case 'failed':
      return 'Failed';
    case 'cancelled':
      return 'Cancelled';
    default:
      return 'Processing';
  }
}

/** What a running watch waits for. */
export interface Watch {
  readonly kind: 'checkout' | 'seats' | 'plan';
  readonly startedAt: number;
  /** For a plan change, the plan before it. */
  readonly planBefore?: string;
}

/** How long a watch waits before it gives up without a word. */
export const WATCH_LIMIT_MS = 5 * 60 * 1000;

/** Whether a summary loaded after the watch started shows the change confirmed. */
export function watchConfirmed(watch: Watch, summary: WireBillingSummary): boolean {
  const sub = summary.subscription;
  switch (watch.kind) {
    case 'checkout':
      return isRunning(sub);
    case 'seats':
      return summary.pending_order === null;
    case 'plan':
      return (
        sub !== null &&
        (sub.plan_id !== watch.planBefore ||
          (sub.scheduled_plan_id !== null && sub.scheduled_plan_id !== undefined))
      );
  }
}

/** The sentence shown once a watch sees its change confirmed. */
export const WATCH_DONE: Readonly<Record<Watch['kind'], string>> = {
  checkout: 'Payment received. Your plan is active.',
  seats: 'Seats updated.',
  plan: 'Plan updated.',
};

/** Shown when a billing return link says the payment failed or was cancelled. */
export const PAYMENT_FAILED =
  "The payment didn't go through, so nothing was charged. Try again or use another payment method.";
