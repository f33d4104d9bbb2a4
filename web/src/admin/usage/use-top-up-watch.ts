// The watch that waits for a top-up to show in the usage summary after the person went to pay.
import { useCallback } from 'react';
import type { WireUsageSummary } from '../../lib/api/usage.ts';
import { usePaymentWatch } from '../billing/use-payment-watch.ts';

/** What the page shows once the top-up's credit arrives. */
export const TOP_UP_ADDED = "Top-up added. It's yours until it's used.";

/** A running watch: when it started and the credit there was then. */
export interface TopUpWatch {
  readonly startedAt: number;
  readonly creditBefore: number;
}

/** Whether a summary shows the top-up a watch waits for. */
export function topUpArrived(watch: TopUpWatch, summary: WireUsageSummary): boolean {
  return summary.credit_percent > watch.creditBefore;
}

/** What the watch offers the page. */
export interface TopUpWatchState {
  readonly watch: TopUpWatch | undefined;
  readonly start: (creditBefore: number) => void;
  /** The sentence of the watch's end: the top-up arrived, or the payment failed. */
  readonly notice: string | undefined;
  readonly failure: string | undefined;
}

/**
 * Reloads the summary 4 seconds after each load and on window focus while a watch runs, until the
 * credit rises or five minutes pass (then it ends without a word). Every billing return link
 * reloads; a failed or cancelled one ends the watch with its sentence.
 */
export function useTopUpWatch(
  summary: WireUsageSummary | undefined,
  loading: boolean,
  reload: () => void,
): TopUpWatchState {
  const payment = usePaymentWatch<TopUpWatch, WireUsageSummary>(
    summary,
    loading,
    reload,
    topUpArrived,
  );
  const { start: startWatch } = payment;
  const start = useCallback(
    (creditBefore: number) => {
      startWatch({ startedAt: Date.now(), creditBefore });
    },
    [startWatch],
  );
  return {
    watch: payment.watch,
    start,
    notice: payment.arrived === undefined ? undefined : TOP_UP_ADDED,
    failure: payment.failure,
  };
}
