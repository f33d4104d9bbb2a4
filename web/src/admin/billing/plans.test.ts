import { describe, expect, it } from 'vitest';
import type { WirePlan } from '../../lib/api/billing.ts';
import {
  kindLabel,
  monthlyPrice,
  offeredCycles,
  planBadge,
  plansFor,
  selectedPlan,
  workspaceKinds,
  yearlySaving,
} from './plans.ts';

function plan(id: string, fields: Partial<WirePlan> = {}): WirePlan {
  return {
    id,
    name: id,
    price: { amount: 4900, currency: 'USD' },
    billing_cycle: 'MONTHLY',
    user_types: ['TEAM'],
    ...fields,
  };
}

describe('plansFor', () => {
  const catalogue = [
    plan('solo', { user_types: ['INDIVIDUAL'] }),
    plan('late', { visibility: { order: null }, price: { amount: 100, currency: 'USD' } }),
    plan('dear', { visibility: { order: 1 }, price: { amount: 9900, currency: 'USD' } }),
    plan('cheap', { visibility: { order: 1 }, price: { amount: 1900, currency: 'USD' } }),
    plan('corp', { user_types: ['ENTERPRISE'], visibility: { order: 0 } }),
    plan('both', { user_types: ['INDIVIDUAL', 'TEAM'], visibility: { order: 5 } }),
  ];

  it('gives team workspaces team and enterprise plans by order, then price, unordered last', () => {
    expect(plansFor(catalogue, 'TEAM').map((p) => p.id)).toEqual([
      'corp',
      'cheap',
      'dear',
      'both',
      'late',
    ]);
  });

  it('gives personal workspaces only plans for individuals', () => {
    expect(plansFor(catalogue, 'INDIVIDUAL').map((p) => p.id)).toEqual(['both', 'solo']);
  });
});

describe('cycles and savings', () => {
  it.each([
    [[plan('a')], ['MONTHLY']],
    [[plan('a', { billing_cycle: 'YEARLY' })], ['YEARLY']],
    [
      [plan('a', { billing_cycle: 'YEARLY' }), plan('b')],
      ['MONTHLY', 'YEARLY'],
    ],
    [[], []],
  ])('offers %j', (plans, cycles) => {
    expect(offeredCycles(plans)).toEqual(cycles);
  });

  const yearly = (name: string, amount: number): WirePlan =>
    plan(`${name}-y`, { name, billing_cycle: 'YEARLY', price: { amount, currency: 'USD' } });
  const monthly = (name: string, amount: number): WirePlan =>
    plan(`${name}-m`, { name, price: { amount, currency: 'USD' } });

  it.each([
    ['490 against 49 a month', [monthly('Team', 49), yearly('Team', 490)], 17],
    [
      'the largest of several',
      [monthly('A', 100), yearly('A', 1000), monthly('B', 100), yearly('B', 600)],
      50,
    ],
    ['no monthly namesake', [monthly('A', 100), yearly('B', 600)], 0],
    ['a free monthly namesake', [monthly('A', 0), yearly('A', 600)], 0],
    ['a dearer yearly plan', [monthly('A', 10), yearly('A', 200)], 0],
  ])('%s saves %i%%', (_what, plans, saving) => {
    expect(yearlySaving(plans)).toBe(saving);
  });
});

describe('choice and labels', () => {
  const shown = [plan('a'), plan('b', { is_recommended: true }), plan('c')];

  it('selects the pick, else the recommended plan, else the first', () => {
    expect(selectedPlan(shown, 'c')?.id).toBe('c');
    expect(selectedPlan(shown, 'gone')?.id).toBe('b');
    expect(selectedPlan([plan('a'), plan('c')], undefined)?.id).toBe('a');
    expect(selectedPlan([], 'a')).toBeUndefined();
  });

  it.each([
    [plan('a', { visibility: { badge: '  Popular ' }, is_recommended: true }), 'Popular'],
    [plan('a', { visibility: { badge: '   ' }, is_recommended: true }), 'Recommended'],
    [plan('a'), undefined],
  ])('badge of %o', (p, badge) => {
    expect(planBadge(p)).toBe(badge);
  });

  it('shows a yearly price per month rounded', () => {
    expect(
      monthlyPrice(
        plan('y', { billing_cycle: 'YEARLY', price: { amount: 49000, currency: 'USD' } }),
      ),
    ).toBe(4083);
    expect(monthlyPrice(plan('m'))).toBe(4900);
  });

  it('orders workspace kinds and labels unknown ones by their code', () => {
    const kinds = workspaceKinds([
      plan('a', { user_types: ['nonprofit', 'TEAM'] }),
      plan('b', { user_types: ['ENTERPRISE', 'INDIVIDUAL', 'AGENCY'] }),
    ]);
    expect(kinds).toEqual(['INDIVIDUAL', 'TEAM', 'ENTERPRISE', 'AGENCY', 'nonprofit']);
    expect(kinds.map((k) => kindLabel(k).label)).toEqual([
      'Just me',
      'Team',
      'Company',
      'Agency',
      'Nonprofit',
    ]);
  });
});
