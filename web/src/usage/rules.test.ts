import { describe, expect, it } from 'vitest';
import type { WireUsageSummary } from '../lib/api/usage.ts';
import {
  breakdownLine,
  capChoices,
  capLabel,
  classifyLimit,
  meterParts,
  packShare,
  panelContent,
  resetText,
  showsChatMeter,
  statusLine,
  toneOf,
} from './rules.ts';

const NOW = new Date(2026, 11, 14, 10, 0, 0); // a Monday, 10:00 on the device's clock

function summary(over: Partial<WireUsageSummary> = {}): WireUsageSummary {
  return {
    metered: true,
    state: 'OK',
    percent_used: 40,
    budget_percent: 40,
    credit_percent: 0,
    ai_percent: 39.6,
    computer_percent: 0,
    you_percent: 10,
    member_cap_percent: null,
    cheaper_model_fallback: false,
    on_cheaper_model: false,
    resets_at: new Date(2026, 11, 21, 0, 0).toISOString(),
    can_manage: true,
    plan_name: 'Team',
    top_up_packs: [],
    ...over,
  };
}

describe('classifyLimit', () => {
  it.each([
    ['This workspace has used its usage for the week. Top up.', undefined, 'USAGE_LIMIT_REACHED'],
    [
      "  you've used your share of this workspace's usage  ",
      undefined,
      'MEMBER_USAGE_LIMIT_REACHED',
    ],
    ["YOU'VE USED THIS MONTH'S COMPUTER HOURS.", undefined, 'COMPUTER_HOURS_LIMIT_REACHED'],
    ['Something went wrong on our side. Try again.', undefined, undefined],
    ['Ask: this workspace has used its usage for the week', undefined, undefined],
    ['anything', 'MEMBER_USAGE_LIMIT_REACHED', 'MEMBER_USAGE_LIMIT_REACHED'],
    // A code that is not a limit wins over a text that reads like one.
    ['This workspace has used its usage for the week', 'BUSY', undefined],
  ])('%j with code %j is %j', (text, code, expected) => {
    expect(classifyLimit(text, code)).toBe(expected);
  });
});

describe('resetText', () => {
  const at = (ms: number): string => new Date(NOW.getTime() + ms).toISOString();
  const MIN = 60_000;
  it.each([
    ['unreadable', 'soon', ''],
    ['past', at(-MIN), 'Resets now'],
    ['now', at(0), 'Resets now'],
    ['30 seconds ahead', at(30_000), 'Resets in 1 min'],
    ['44 minutes ahead', at(44 * MIN), 'Resets in 44 min'],
    ['61 minutes ahead', at(61 * MIN), 'Resets in 1 hour'],
    ['90 minutes ahead', at(90 * MIN), 'Resets in 2 hours'],
    ['later today', new Date(2026, 11, 14, 21, 0).toISOString(), 'Resets today at 9:00 PM'],
    ['tomorrow', new Date(2026, 11, 15, 9, 0).toISOString(), 'Resets tomorrow at 9:00 AM'],
    ['later this week', new Date(2026, 11, 18, 9, 30).toISOString(), 'Resets Fri at 9:30 AM'],
  ])('%s', (_, resetsAt, expected) => {
    expect(resetText(resetsAt, NOW)).toBe(expected);
  });
});

describe('status and breakdown lines', () => {
  it.each<[string, Partial<WireUsageSummary>, string]>([
    ['not metered', { metered: false, state: 'EXHAUSTED' }, "Usage isn't limited on this plan"],
    ['used up', { state: 'EXHAUSTED', percent_used: 100 }, "This week's usage is used"],
    [
      'used up on the cheaper model',
      { state: 'EXHAUSTED', on_cheaper_model: true },
      "Week's usage used: on a cheaper model",
    ],
    [
      'on top-up credit',
      { state: 'WARNING', budget_percent: 100, percent_used: 80 },
      'Plan usage used, now on top-up credit',
    ],
    ['part used', { percent_used: 41.6 }, "42% of this week's usage used"],
  ])('%s', (_, over, expected) => {
    expect(statusLine(summary(over))).toBe(expected);
  });

  it('rounds the breakdown', () => {
    expect(breakdownLine(summary())).toBe('Chats and bots 40% · Computer 0%');
  });

  it('colours each state by its tone', () => {
    expect([toneOf('OK'), toneOf('WARNING'), toneOf('EXHAUSTED')]).toEqual([
      'working',
      'attention',
      'stuck',
    ]);
  });
});

describe('panelContent', () => {
  const reset = 'Resets Mon at 12:00 AM';
  it.each<[string, Partial<WireUsageSummary>, Parameters<typeof panelContent>[1], string, string]>([
    [
      'a manager at the week limit',
      {},
      'USAGE_LIMIT_REACHED',
      `${reset}. Buy a top-up, upgrade, or keep going on a cheaper model.`,
      'top-up upgrade cheaper wait',
    ],
    [
      'a manager with the fallback already on',
      { cheaper_model_fallback: true },
      'USAGE_LIMIT_REACHED',
      `${reset}. Buy a top-up, upgrade, or keep going on a cheaper model.`,
      'top-up upgrade wait',
    ],
    [
      'a member at the week limit',
      { can_manage: false },
      'USAGE_LIMIT_REACHED',
      `${reset}. Ask a workspace owner or admin to top up.`,
      'wait',
    ],
    [
      'no code counts as the week limit',
      { can_manage: false },
      undefined,
      `${reset}. Ask a workspace owner or admin to top up.`,
      'wait',
    ],
    [
      'a manager at their own share',
      {},
      'MEMBER_USAGE_LIMIT_REACHED',
      `${reset}. A workspace admin can raise each member's share.`,
      'wait',
    ],
    [
      'a manager out of computer hours',
      {},
      'COMPUTER_HOURS_LIMIT_REACHED',
      'Your computer comes back next month. Chats keep working.',
      'upgrade wait',
    ],
    [
      'a member out of computer hours',
      { can_manage: false },
      'COMPUTER_HOURS_LIMIT_REACHED',
      'Your computer comes back next month. Chats keep working.',
      'wait',
    ],
  ])('%s', (_, over, code, body, options) => {
    const panel = panelContent(summary(over), code, NOW);
    expect(panel.body).toBe(body);
    expect(panel.options.join(' ')).toBe(options);
  });

  it('titles each limit', () => {
    const titles = (
      ['USAGE_LIMIT_REACHED', 'MEMBER_USAGE_LIMIT_REACHED', 'COMPUTER_HOURS_LIMIT_REACHED'] as const
    ).map((code) => panelContent(summary(), code, NOW).title);
    expect(titles).toEqual([
      "This week's usage is used",
      "You've used your share this week",
      'Computer hours used for the month',
    ]);
  });
});

describe('meter', () => {
  it.each<[string, Partial<WireUsageSummary>, number, number | undefined]>([
    ['plain', { percent_used: 40 }, 40, undefined],
    ['clamped above', { percent_used: 130 }, 100, undefined],
    ['clamped below', { percent_used: -5 }, 0, undefined],
    ['credit draws the plan as two thirds', { credit_percent: 50, budget_percent: 100 }, 40, 66.67],
    ['a budget run past counts as extra', { budget_percent: 150, credit_percent: 0 }, 40, 66.67],
  ])('%s', (_, over, filled, planEnd) => {
    const parts = meterParts(summary(over));
    expect(parts.filled).toBe(filled);
    if (planEnd === undefined) {
      expect(parts.planEnd).toBeUndefined();
    } else {
      expect(parts.planEnd).toBeCloseTo(planEnd, 2);
    }
  });

  it.each<[Partial<WireUsageSummary>, boolean]>([
    [{ percent_used: 79 }, false],
    [{ percent_used: 80 }, true],
    [{ percent_used: 10, state: 'WARNING' }, true],
    [{ percent_used: 95, metered: false }, false],
  ])('shows in the chat for %j: %s', (over, shown) => {
    expect(showsChatMeter(summary(over))).toBe(shown);
  });
});

describe('packs and caps', () => {
  it.each([
    [25, '+25% of a week'],
    [12.5, '+13% of a week'],
    [33.3, '+33% of a week'],
  ])('a pack of %d reads %s', (credit, text) => {
    expect(packShare(credit)).toBe(text);
  });

  it('offers a cap set elsewhere after the usual choices', () => {
    expect(capChoices(null).map(capLabel)).toEqual(['Off', '25%', '50%', '75%']);
    expect(capChoices(50).map(capLabel)).toEqual(['Off', '25%', '50%', '75%']);
    expect(capChoices(40).map(capLabel)).toEqual(['Off', '25%', '50%', '75%', '40%']);
  });
});
