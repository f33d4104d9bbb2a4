import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { billingApi } from '../../lib/api/billing.ts';
import { usageApi } from '../../lib/api/usage.ts';
import { openLink } from '../../shell-bridge/open-link.ts';
import { pageCache } from '../../state/cache.ts';
import { usageSummary } from '../../usage/fixtures.ts';
import { PAYMENT_FAILED } from '../billing/rules.ts';
import UsagePage from './UsagePage.tsx';

vi.mock('../../lib/api/usage.ts', () => ({
  usageApi: { summary: vi.fn(), updateSettings: vi.fn() },
}));
vi.mock('../../lib/api/billing.ts', () => ({ billingApi: { topUp: vi.fn() } }));
vi.mock('../../shell-bridge/open-link.ts', () => ({ openLink: vi.fn() }));

const summary = vi.mocked(usageApi.summary);
const updateSettings = vi.mocked(usageApi.updateSettings);
const topUp = vi.mocked(billingApi.topUp);

const settle = () =>
  act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });

async function show(over: Parameters<typeof usageSummary>[0] = {}) {
  summary.mockResolvedValue(usageSummary(over));
  const onUpgrade = vi.fn();
  render(<UsagePage workspaceId="w1" onUpgrade={onUpgrade} />);
  await settle();
  return onUpgrade;
}

beforeEach(() => {
  pageCache.clear();
  vi.clearAllMocks();
});

describe('UsagePage for a manager', () => {
  it('shows the week, the packs, both settings and the members highest first', async () => {
    await show({
      member_cap_percent: 40,
      credit_percent: 25,
      members: [
        { user_id: 'u1', name: 'Ada Lovelace', email: 'ada@example.com', percent: 4 },
        { user_id: 'u2', name: '', email: 'bob@example.com', percent: 30 },
      ],
    });
    expect(screen.getByRole('heading', { name: 'Team · this week' })).toBeDefined();
    expect(screen.getByText("40% of this week's usage used")).toBeDefined();
    expect(screen.getByText('You: 10% of your 40% share')).toBeDefined();
    expect(screen.getByText('Top-up credit left: 25% of a week')).toBeDefined();
    expect(screen.getByRole('button', { name: 'Buy +25% of a week for $15' })).toBeDefined();
    expect(screen.getByRole('button', { name: 'Buy +50% of a week for $28' })).toBeDefined();
    const caps = within(screen.getByRole('radiogroup', { name: 'Max share per member' }));
    expect(caps.getAllByRole('radio').map((r) => r.textContent)).toEqual([
      'Off',
      '25%',
      '50%',
      '75%',
      '40%',
    ]);
    const rows = within(screen.getByRole('region', { name: 'Members' })).getAllByRole('listitem');
    expect(rows.map((r) => r.textContent)).toEqual([
      'Bbob@example.combob@example.com30%',
      'ALAda Lovelaceada@example.com4%',
    ]);
  });

  it('saves both fields with each change, and not for the current cap', async () => {
    await show({ member_cap_percent: 50, cheaper_model_fallback: false });
    updateSettings.mockResolvedValue(usageSummary({ member_cap_percent: 25 }));
    fireEvent.click(screen.getByRole('radio', { name: '50%' }));
    expect(updateSettings).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('radio', { name: '25%' }));
    await settle();
    expect(updateSettings).toHaveBeenLastCalledWith('w1', {
      cheaper_model_fallback: false,
      member_cap_percent: 25,
    });
    fireEvent.click(screen.getByRole('switch'));
    await settle();
    expect(updateSettings).toHaveBeenLastCalledWith('w1', {
      cheaper_model_fallback: true,
      member_cap_percent: 25,
    });
  });

  it('offers the way out of a used-up week, and upgrade opens billing', async () => {
    const onUpgrade = await show({ state: 'EXHAUSTED', percent_used: 100 });
    const panel = within(screen.getByRole('region', { name: "This week's usage is used" }));
    fireEvent.click(panel.getByRole('button', { name: 'Upgrade plan' }));
    expect(onUpgrade).toHaveBeenCalled();
    fireEvent.click(panel.getByRole('button', { name: 'Wait for the reset' }));
    expect(screen.queryByRole('region', { name: "This week's usage is used" })).toBeNull();
  });
});

describe('UsagePage top-up watch', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('opens the payment page and waits until the credit rises', async () => {
    await show();
    vi.useFakeTimers();
    topUp.mockResolvedValue({ checkout_url: 'http://127.0.0.1:8080/pay/checkout/k1' });
    fireEvent.click(screen.getByRole('button', { name: 'Buy +25% of a week for $15' }));
    await settle();
    expect(openLink).toHaveBeenCalledWith('http://127.0.0.1:8080/pay/checkout/k1');
    expect(screen.getByText('Finish paying in your browser')).toBeDefined();
    expect(
      screen.getByRole<HTMLButtonElement>('button', { name: 'Buy +50% of a week for $28' })
        .disabled,
    ).toBe(true);
    summary.mockResolvedValue(usageSummary({ credit_percent: 25 }));
    await act(async () => {
      vi.advanceTimersByTime(4000);
      await Promise.resolve();
      await Promise.resolve();
    });
    expect(screen.getByText("Top-up added. It's yours until it's used.")).toBeDefined();
    expect(screen.queryByText('Finish paying in your browser')).toBeNull();
  });

  it('ends the watch when the payment is cancelled', async () => {
    await show();
    topUp.mockResolvedValue({ checkout_url: 'http://127.0.0.1:8080/pay/checkout/k1' });
    fireEvent.click(screen.getByRole('button', { name: 'Buy +25% of a week for $15' }));
    await settle();
    act(() => {
      window.dispatchEvent(
        new CustomEvent('korvi:billing-return', { detail: { status: 'cancelled' } }),
      );
    });
    await settle();
    expect(screen.getByText(PAYMENT_FAILED)).toBeDefined();
    expect(screen.queryByText('Finish paying in your browser')).toBeNull();
  });
});

describe('UsagePage for a member', () => {
  it('shows the settings without changing them and no packs or members', async () => {
    await show({ can_manage: false, cheaper_model_fallback: true, member_cap_percent: 75 });
    expect(screen.queryByRole('switch')).toBeNull();
    expect(screen.queryByRole('radiogroup')).toBeNull();
    expect(screen.getByText('On')).toBeDefined();
    expect(screen.getByText('75%')).toBeDefined();
    expect(
      screen.getByText('A workspace owner or admin can top up and change these.'),
    ).toBeDefined();
    expect(screen.queryByRole('region', { name: 'Top up' })).toBeNull();
    expect(screen.queryByRole('region', { name: 'Members' })).toBeNull();
  });

  it('says plainly when usage is not limited', async () => {
    await show({ metered: false });
    expect(screen.getByText("Usage isn't limited on this plan")).toBeDefined();
    expect(screen.queryByRole('meter')).toBeNull();
  });
});
