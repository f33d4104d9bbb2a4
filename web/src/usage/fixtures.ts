// A usage summary for tests, with fields to override.
import type { WireUsageSummary } from '../lib/api/usage.ts';

/** A metered week, 40% used, for a manager of a Team plan. */
export function usageSummary(over: Partial<WireUsageSummary> = {}): WireUsageSummary {
  return {
    metered: true,
    state: 'OK',
    percent_used: 40,
    budget_percent: 40,
    credit_percent: 0,
    ai_percent: 40,
    computer_percent: 0,
    you_percent: 10,
    member_cap_percent: null,
    cheaper_model_fallback: false,
    on_cheaper_model: false,
    resets_at: '2099-01-05T00:00:00.000Z',
    can_manage: true,
    plan_name: 'Team',
    top_up_packs: [
      { id: 'top-up-25', price_cents: 1500, currency: 'USD', credit_percent: 25 },
      { id: 'top-up-50', price_cents: 2800, currency: 'USD', credit_percent: 50 },
    ],
    members: [],
    ...over,
  };
}
