// The watch that waits for a top-up to show in the usage summary after the person went to pay.
import { useCallback, useEffect, useState } from 'react';
import type { WireUsageSummary } from '../../lib/api/usage.ts';
import type { BillingReturn } from '../../state/links.ts';
import { PAYMENT_FAILED, WATCH_LIMIT_MS } from '../billing/rules.ts';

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
  const [watch, setWatch] = useState<TopUpWatch | undefined>(undefined);
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [seen, setSeen] = useState(summary);

  if (summary !== seen) {
    setSeen(summary);
    if (watch !== undefined && summary !== undefined && topUpArrived(watch, summary)) {
      setWatch(undefined);
      setNotice(TOP_UP_ADDED);
    }
  }

  useEffect(() => {
    if (watch === undefined || loading) {
      return undefined;
    }
    const timer = setTimeout(reload, 4000);
    return () => {
      clearTimeout(timer);
    };
  }, [watch, loading, summary, reload]);

  useEffect(() => {
    if (watch === undefined) {
      return undefined;
    }
    const timer = setTimeout(
      () => {
        setWatch(undefined);
      },
      Math.max(0, watch.startedAt + WATCH_LIMIT_MS - Date.now()),
    );
    return () => {
      clearTimeout(timer);
    };
  }, [watch]);

  useEffect(() => {
    const onReturn = (event: Event): void => {
      const status = (event as CustomEvent<BillingReturn | undefined>).detail?.status ?? '';
      if (status === 'failed' || status === 'cancelled') {
        setWatch(undefined);
        setFailure(PAYMENT_FAILED);
      }
      reload();
    };
    window.addEventListener('korvi:billing-return', onReturn);
    return () => {
      window.removeEventListener('korvi:billing-return', onReturn);
    };
  }, [reload]);

  const start = useCallback((creditBefore: number) => {
    setNotice(undefined);
    setFailure(undefined);
    setWatch({ startedAt: Date.now(), creditBefore });
  }, []);
  return { watch, start, notice, failure };
}
