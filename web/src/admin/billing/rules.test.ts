import { describe, expect, it } from 'vitest';
import type { WireBillingSummary, WirePreview, WireSubscription } from '../../lib/api/billing.ts';
import { countryOfLanguages, priceCountry } from './country.ts';
import { previewView, seatButtonLabel, typedSeats, watchConfirmed, type Watch } from './rules.ts';

const preview = (fields: Partial<WirePreview>): WirePreview => ({
  effective: 'now',
  charge_now: 1250,
  next_bill_amount: 19600,
  currency: 'USD',
  next_billing_date: '2027-03-01T12:00:00Z',
  ...fields,
});

describe('previewView', () => {
  it('shows a change that starts now with its charge, the next bill and the footnote', () => {
    const view = previewView(preview({}), 'MONTHLY');
    expect(view.rows.map((r) => [r.label, r.amount, r.detail])).toEqual([
      ['Charged now', '$12.50', 'For the rest of this period, to your saved payment method'],
      ['From March 1, 2027', '$196 / month', 'Your billing date stays the same'],
    ]);
    expect(view.footnote).toMatch(/^Plus tax\./);
  });

  it('shows a later change as nothing now, and names the date vaguely when missing', () => {
    const view = previewView(
      preview({ effective: 'next_billing_date', charge_now: 999, next_billing_date: null }),
      'YEARLY',
    );
    expect(view.rows.map((r) => [r.label, r.amount, r.detail])).toEqual([
      ['Charged now', '$0', 'Nothing changes until your next bill'],
      ['From your next billing date', '$196 / year', 'The change takes effect then'],
    ]);
    expect(view.footnote).toBeUndefined();
  });
});

describe('seatButtonLabel', () => {
  const end = '2027-03-01T12:00:00Z';
  it.each([
    ['same count', 10, undefined, end, false, 'No change'],
    ['increase not priced yet', 12, undefined, end, false, 'Add 2 seats'],
    ['one more, not priced', 11, undefined, end, false, 'Add 1 seat'],
    ['increase priced', 11, preview({ charge_now: 4900 }), end, false, 'Pay $49 and add 1 seat'],
    ['decrease with period end', 8, undefined, end, false, 'Go to 8 seats on March 1, 2027'],
    ['decrease to one, no end', 1, undefined, null, false, 'Go to 1 seat'],
    ['running', 12, undefined, end, true, 'Working…'],
  ])('%s', (_what, wanted, p, periodEnd, busy, label) => {
    expect(seatButtonLabel({ current: 10, wanted, preview: p, periodEnd, busy })).toBe(label);
  });

  it.each([
    ['12', 12],
    ['1a2', 12],
    ['0', undefined],
    ['', undefined],
    ['-3', 3],
    ['99999999999999999999', undefined],
  ])('typed %j reads as %s', (text, seats) => {
    expect(typedSeats(text)).toBe(seats);
  });
});

describe('watchConfirmed', () => {
  const sub = (fields: Partial<WireSubscription>): WireSubscription => ({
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
    ...fields,
  });
  const summary = (s: WireSubscription | null, order = false): WireBillingSummary => ({
    enabled: true,
    can_manage: true,
    organization_type: 'TEAM',
    seats_used: 1,
    seats_free: 1,
    subscription: s,
    pending_order: order ? { to_seats: 3, payment_link: 'x' } : null,
  });
  const watch = (kind: Watch['kind']): Watch => ({ kind, startedAt: 0, planBefore: 'team' });

  it.each([
    ['checkout sees pending', 'checkout', summary(sub({ status: 'PENDING' })), false],
    ['checkout sees on hold', 'checkout', summary(sub({ status: 'ON_HOLD' })), true],
    ['checkout sees nothing', 'checkout', summary(null), false],
    ['seats still ordered', 'seats', summary(sub({}), true), false],
    ['seats order gone', 'seats', summary(sub({})), true],
    ['plan unchanged', 'plan', summary(sub({})), false],
    ['plan changed', 'plan', summary(sub({ plan_id: 'business' })), true],
    ['plan scheduled', 'plan', summary(sub({ scheduled_plan_id: 'solo' })), true],
  ] as const)('%s', (_what, kind, s, done) => {
    expect(watchConfirmed(watch(kind), s)).toBe(done);
  });
});

describe('priceCountry', () => {
  it.each([
    ['GB', 'Asia/Kolkata', ['en-US'], 'GB'],
    [null, 'Asia/Calcutta', ['en-US'], 'IN'],
    ['', 'Pacific/Honolulu', [], 'US'],
    [undefined, 'Pacific/Auckland', [], 'NZ'],
    [undefined, 'Mars/Olympus', ['de', 'fr-CA'], 'CA'],
    [undefined, undefined, ['not a tag!', 'en'], 'US'],
  ])('subscription %j, zone %s, languages %j → %s', (sub, zone, langs, country) => {
    expect(priceCountry(sub, zone, langs)).toBe(country);
  });

  it('skips language tags without a region', () => {
    expect(countryOfLanguages(['en', 'pt-BR'])).toBe('BR');
  });
});
