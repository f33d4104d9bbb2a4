// The billing page's data: the summary, the plan catalogue, the payments, price previews and the
// watch that waits for a payment to be confirmed.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  billingApi,
  type WireBillingSummary,
  type WirePayment,
  type WirePlan,
  type WirePreview,
} from '../../lib/api/billing.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource, type Resource } from '../../state/use-resource.ts';
import { WATCH_DONE, watchConfirmed, type Watch } from './rules.ts';
import { usePaymentWatch } from './use-payment-watch.ts';

/** The workspace's billing summary, cached under `billing:{org}`. */
export function useSummary(orgId: string): Resource<WireBillingSummary> {
  return useResource(`billing:${orgId}`, () => billingApi.summary(orgId));
}

/** The plan catalogue for a country. */
export function usePlans(country: string): Resource<WirePlan[]> {
  return useResource(`plans:${country}`, async () => {
    const answer = await billingApi.plans({ country });
    return answer.plans ?? [];
  });
}

/** The latest 24 payments, for managers only. */
export function usePayments(orgId: string, enabled: boolean): Resource<readonly WirePayment[]> {
  return useResource(enabled ? `payments:${orgId}` : undefined, async () => {
    const answer = await billingApi.payments(orgId, { limit: 24 });
    return answer.payments;
  });
}

/** Where a price preview stands. */
export type PreviewState =
  | { readonly state: 'none' }
  | { readonly state: 'loading' }
  | { readonly state: 'ready'; readonly preview: WirePreview }
  | { readonly state: 'failed'; readonly sentence: string };

/**
 * Asks for a preview 350 ms after the choice settles; a newer choice cancels the wait and answers
 * for older choices are dropped. `choice` undefined means there is nothing to price.
 */
export function usePreview<T>(
  choice: T | undefined,
  ask: (choice: T) => Promise<WirePreview>,
): PreviewState {
  // Each answer remembers the choice it priced; an answer for another choice is not shown.
  const [answer, setAnswer] = useState<{ choice: T; state: PreviewState } | undefined>(undefined);
  const askRef = useRef(ask);
  useEffect(() => {
    askRef.current = ask;
  });
  useEffect(() => {
    if (choice === undefined) {
      return undefined;
    }
    let current = true;
    const timer = setTimeout(() => {
      askRef.current(choice).then(
        (preview) => {
          if (current) {
            setAnswer({ choice, state: { state: 'ready', preview } });
          }
        },
        (error: unknown) => {
          if (current) {
            setAnswer({ choice, state: { state: 'failed', sentence: errorMessage(error) } });
          }
        },
      );
    }, 350);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [choice]);
  if (choice === undefined) {
    return { state: 'none' };
  }
  return answer !== undefined && Object.is(answer.choice, choice)
    ? answer.state
    : { state: 'loading' };
}

/** What the billing watch offers its screen. */
export interface BillingWatch {
  readonly watch: Watch | undefined;
  readonly start: (kind: Watch['kind'], planBefore?: string) => void;
  readonly checkNow: () => void;
  /** The sentence of a confirmed change, until the next action clears it. */
  readonly done: string | undefined;
  /** The sentence of a failed or cancelled payment. */
  readonly failure: string | undefined;
  readonly clear: () => void;
}

/**
 * Watches the summary while a payment is pending: reloads 4 seconds after each load, on window
 * focus and on "Check now"; succeeds when a later summary shows the change; gives up silently after
 * five minutes. Every billing return link reloads; a failed or cancelled one ends the watch.
 */
export function useBillingWatch(
  summary: Resource<WireBillingSummary>,
  onConfirmed?: (kind: Watch['kind']) => void,
): BillingWatch {
  const { data, loading, reload } = summary;
  const payment = usePaymentWatch<Watch, WireBillingSummary>(data, loading, reload, watchConfirmed);
  const confirmedRef = useRef(onConfirmed);
  useEffect(() => {
    confirmedRef.current = onConfirmed;
  });
  const { arrived, start: startWatch } = payment;
  useEffect(() => {
    if (arrived !== undefined) {
      confirmedRef.current?.(arrived.kind);
    }
  }, [arrived]);

  const start = useCallback(
    (kind: Watch['kind'], planBefore?: string) => {
      startWatch({
        kind,
        startedAt: Date.now(),
        ...(planBefore === undefined ? {} : { planBefore }),
      });
    },
    [startWatch],
  );
  return {
    watch: payment.watch,
    start,
    checkNow: reload,
    done: arrived === undefined ? undefined : WATCH_DONE[arrived.kind],
    failure: payment.failure,
    clear: payment.clear,
  };
}
