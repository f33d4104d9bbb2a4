import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { GENERIC_SENTENCE } from '../lib/api/error-message.ts';
import { usageApi } from '../lib/api/usage.ts';
import { pageCache } from '../state/cache.ts';
import { ChatLimitNotice, ChatUsageMeter } from './ChatUsage.tsx';
import { usageSummary } from './fixtures.ts';
import type { LimitCode } from './rules.ts';

vi.mock('../lib/api/usage.ts', () => ({
  usageApi: { summary: vi.fn(), updateSettings: vi.fn() },
}));

const summary = vi.mocked(usageApi.summary);
const updateSettings = vi.mocked(usageApi.updateSettings);
const LIMIT = 'This workspace has used its usage for the week. Top up.';

const settle = () =>
  act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });

function notice(code: LimitCode, onOpenSettings = vi.fn()) {
  render(
    <ChatLimitNotice
      workspaceId="w1"
      code={code}
      error={LIMIT}
      fallback={<p>plain error row</p>}
      onOpenSettings={onOpenSettings}
    />,
  );
  return onOpenSettings;
}

const buttons = () => screen.queryAllByRole('button').map((b) => b.textContent);

beforeEach(() => {
  pageCache.clear();
  summary.mockReset();
  updateSettings.mockReset();
});

describe('ChatLimitNotice', () => {
  it('shows the error row until the summary loads, then the panel with its ways out', async () => {
    summary.mockResolvedValue(usageSummary({ state: 'EXHAUSTED' }));
    const open = notice('USAGE_LIMIT_REACHED');
    expect(screen.getByText('plain error row')).toBeDefined();
    await settle();
    expect(screen.getByRole('heading', { name: "This week's usage is used" })).toBeDefined();
    expect(buttons()).toEqual([
      'Buy a top-up',
      'Upgrade plan',
      'Keep going on a cheaper model',
      'Wait for the reset',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Buy a top-up' }));
    fireEvent.click(screen.getByRole('button', { name: 'Upgrade plan' }));
    expect(open.mock.calls).toEqual([['usage'], ['billing']]);
    fireEvent.click(screen.getByRole('button', { name: 'Wait for the reset' }));
    expect(screen.queryByRole('heading')).toBeNull();
  });

  it.each<[string, LimitCode, boolean, string[]]>([
    ['a member at the week limit', 'USAGE_LIMIT_REACHED', false, ['Wait for the reset']],
    ['anyone at their share', 'MEMBER_USAGE_LIMIT_REACHED', true, ['Wait for the reset']],
    [
      'a manager out of computer hours',
      'COMPUTER_HOURS_LIMIT_REACHED',
      true,
      ['Upgrade plan', 'Wait for the reset'],
    ],
  ])('offers %s only its ways out', async (_, code, manager, expected) => {
    summary.mockResolvedValue(usageSummary({ can_manage: manager }));
    notice(code);
    await settle();
    expect(buttons()).toEqual(expected);
  });

  it('turns the cheaper model on with the cap kept, and says to send again', async () => {
    summary.mockResolvedValue(usageSummary({ member_cap_percent: 50 }));
    updateSettings.mockResolvedValue(usageSummary({ cheaper_model_fallback: true }));
    notice('USAGE_LIMIT_REACHED');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Keep going on a cheaper model' }));
    await settle();
    expect(updateSettings).toHaveBeenCalledWith('w1', {
      cheaper_model_fallback: true,
      member_cap_percent: 50,
    });
    expect(screen.getByText('The cheaper model is on. Send your message again.')).toBeDefined();
  });

  it('shows a failed save under the panel and keeps the panel', async () => {
    summary.mockResolvedValue(usageSummary());
    updateSettings.mockRejectedValue(new Error('offline'));
    notice('USAGE_LIMIT_REACHED');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Keep going on a cheaper model' }));
    await settle();
    expect(screen.getByRole('heading', { name: "This week's usage is used" })).toBeDefined();
    expect(screen.getByText(GENERIC_SENTENCE)).toBeDefined();
  });
});

describe('ChatUsageMeter', () => {
  it.each<[string, Parameters<typeof usageSummary>[0], string | undefined]>([
    ['79% and OK', { percent_used: 79 }, undefined],
    ['80%', { percent_used: 80, state: 'WARNING' }, "80% of this week's usage"],
    [
      'used up on the cheaper model',
      { percent_used: 100, state: 'EXHAUSTED', on_cheaper_model: true },
      "Week's usage used: on a cheaper model",
    ],
    [
      'on top-up credit',
      { percent_used: 85, budget_percent: 110, state: 'WARNING' },
      'Plan usage used, now on top-up credit',
    ],
  ])('at %s', async (_, over, line) => {
    summary.mockResolvedValue(usageSummary(over));
    const onOpen = vi.fn();
    render(<ChatUsageMeter workspaceId="w1" streaming={false} onOpenUsage={onOpen} />);
    await settle();
    if (line === undefined) {
      expect(screen.queryByRole('button')).toBeNull();
      return;
    }
    const button = screen.getByRole('button');
    expect(button.getAttribute('aria-label')).toMatch(
      new RegExp(
        `^${line.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\. Resets .+\\. Open usage settings$`,
      ),
    );
    fireEvent.click(button);
    expect(onOpen).toHaveBeenCalled();
  });

  it('reloads each time a reply stops streaming', async () => {
    summary.mockResolvedValue(usageSummary());
    const { rerender } = render(<ChatUsageMeter workspaceId="w1" streaming={false} />);
    await settle();
    const loads = summary.mock.calls.length;
    rerender(<ChatUsageMeter workspaceId="w1" streaming />);
    await settle();
    expect(summary.mock.calls.length).toBe(loads);
    rerender(<ChatUsageMeter workspaceId="w1" streaming={false} />);
    await settle();
    expect(summary.mock.calls.length).toBe(loads + 1);
  });
});
