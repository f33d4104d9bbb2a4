import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { WireBillingSummary } from '../../lib/api/billing.ts';
import type { Resource } from '../../state/use-resource.ts';
import { PAYMENT_FAILED } from './rules.ts';
import { useBillingWatch } from './use-billing.ts';

const unpaid: WireBillingSummary = {
  enabled: true,
  can_manage: true,
  organization_type: 'TEAM',
  seats_used: 1,
  seats_free: 0,
  subscription: null,
  pending_order: null,
};

// A summary resource whose reloads the test answers by hand.
function fakeSummary(initial: WireBillingSummary) {
  const reload = vi.fn();
  let resource: Resource<WireBillingSummary> = {
    data: initial,
    error: undefined,
    loading: false,
    reload,
    setData: () => undefined,
  };
  return {
    reload,
    get: () => resource,
    answer: (data: WireBillingSummary) => {
      resource = { ...resource, data };
    },
  };
}

describe('useBillingWatch', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('reloads every 4 seconds and succeeds on a later running subscription', () => {
    const summary = fakeSummary(unpaid);
    const confirmed = vi.fn();
    const { result, rerender } = renderHook(() => useBillingWatch(summary.get(), confirmed));
    act(() => {
      result.current.start('checkout');
    });
    act(() => {
      vi.advanceTimersByTime(4000);
    });
    expect(summary.reload).toHaveBeenCalledTimes(1);
    summary.answer({ ...unpaid, subscription: null });
    rerender();
    expect(result.current.watch).toBeDefined();
    summary.answer({
      ...unpaid,
      subscription: {
        id: 's',
        status: 'ACTIVE',
        plan_id: 'team',
        plan_name: 'Team',
        billing_cycle: 'MONTHLY',
        seats: 2,
        amount_per_seat: 4900,
        currency: 'USD',
        country: 'US',
        current_period_end: null,
        cancel_at_period_end: false,
      },
    });
    rerender();
    expect(result.current.watch).toBeUndefined();
    expect(result.current.done).toBe('Payment received. Your plan is active.');
    expect(confirmed).toHaveBeenCalledWith('checkout');
  });

  it('gives up silently after five minutes', () => {
    const summary = fakeSummary(unpaid);
    const { result } = renderHook(() => useBillingWatch(summary.get()));
    act(() => {
      result.current.start('checkout');
    });
    act(() => {
      vi.advanceTimersByTime(5 * 60 * 1000);
    });
    expect(result.current.watch).toBeUndefined();
    expect(result.current.done).toBeUndefined();
    expect(result.current.failure).toBeUndefined();
  });

  it.each([
    ['cancelled', PAYMENT_FAILED, false],
    ['failed', PAYMENT_FAILED, false],
    ['succeeded', undefined, true],
  ])(
    'a return link with status %s reloads and ends the watch only on failure',
    (status, failure, watching) => {
      const summary = fakeSummary(unpaid);
      const { result } = renderHook(() => useBillingWatch(summary.get()));
      act(() => {
        result.current.start('checkout');
      });
      act(() => {
        window.dispatchEvent(new CustomEvent('korvi:billing-return', { detail: { status } }));
      });
      expect(summary.reload).toHaveBeenCalled();
      expect(result.current.failure).toBe(failure);
      expect(result.current.watch !== undefined).toBe(watching);
    },
  );
});
