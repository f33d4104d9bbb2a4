// The watch that waits for a payment made in the browser to show in a summary the page reloads.
import { useCallback, useEffect, useState } from 'react';
import type { BillingReturn } from '../../state/links.ts';
import { PAYMENT_FAILED, WATCH_LIMIT_MS } from './rules.ts';

/** What every watch records: when it started. */
export interface WatchStart {
  readonly startedAt: number;
}

/** A watch over a summary, whatever the payment it waits for. */
export interface PaymentWatch<W extends WatchStart> {
  /** The running watch. */
  readonly watch: W | undefined;
  readonly start: (watch: W) => void;
  /** The watch that last saw its payment arrive, until a new one starts or the page clears it. */
  readonly arrived: W | undefined;
  /** The sentence of a payment that failed or was cancelled. */
  readonly failure: string | undefined;
  readonly clear: () => void;
}

/**
 * Reloads the summary 4 seconds after each load and on window focus while a watch runs, until a
 * later summary shows the payment or five minutes pass (then it ends without a word). Every billing
 * return link reloads; a failed or cancelled one ends the watch with its sentence.
 */
export function usePaymentWatch<W extends WatchStart, D>(
  data: D | undefined,
  loading: boolean,
  reload: () => void,
  shows: (watch: W, data: D) => boolean,
): PaymentWatch<W> {
  const [watch, setWatch] = useState<W | undefined>(undefined);
  const [arrived, setArrived] = useState<W | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [seen, setSeen] = useState(data);

  // Every new summary object is a fresh load; one that arrives while a watch runs may end it.
  if (data !== seen) {
    setSeen(data);
    if (watch !== undefined && data !== undefined && shows(watch, data)) {
      setWatch(undefined);
      setArrived(watch);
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
  }, [watch, loading, data, reload]);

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
    const onFocus = (): void => {
      reload();
    };
    window.addEventListener('focus', onFocus);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('focus', onFocus);
    };
  }, [watch, reload]);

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

  const start = useCallback((next: W) => {
    setArrived(undefined);
    setFailure(undefined);
    setWatch(next);
  }, []);
  const clear = useCallback(() => {
    setArrived(undefined);
    setFailure(undefined);
  }, []);
  return { watch, start, arrived, failure, clear };
}
