// The usage screens' pure rules: which limit an error is, the reset and status texts, the limit
// panel's content, the meter's parts and the member cap choices.
import type { UsageState, WireUsageSummary } from '../lib/api/usage.ts';

/** The three codes with which the service stops work at a usage limit. */
export const LIMIT_CODES = [
  'USAGE_LIMIT_REACHED',
  'MEMBER_USAGE_LIMIT_REACHED',
  'COMPUTER_HOURS_LIMIT_REACHED',
] as const;

/** A usage-limit code. */
export type LimitCode = (typeof LIMIT_CODES)[number];

// How the service's message for each code begins, in the order they are tested.
const LIMIT_BEGINNINGS: readonly (readonly [LimitCode, string])[] = [
  ['USAGE_LIMIT_REACHED', 'this workspace has used its usage for the week'],
  ['MEMBER_USAGE_LIMIT_REACHED', "you've used your share of this workspace's usage"],
  ['COMPUTER_HOURS_LIMIT_REACHED', "you've used this month's computer hours"],
];

function isLimitCode(code: string): code is LimitCode {
  return (LIMIT_CODES as readonly string[]).includes(code);
}

/**
 * The usage limit a conversation's error stands for: the code when one is given, else the one
 * whose message the trimmed text begins with, ignoring case; undefined for any other error.
 */
export function classifyLimit(error: string, code?: string): LimitCode | undefined {
  if (code !== undefined) {
    return isLimitCode(code) ? code : undefined;
  }
  const text = error.trim().toLowerCase();
  return LIMIT_BEGINNINGS.find(([, beginning]) => text.startsWith(beginning))?.[0];
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

function dayNumber(date: Date): number {
  return Math.floor(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / (24 * HOUR));
}

/** When the week resets, as the person reads it; empty for an unreadable time. */
export function resetText(resetsAt: string, now: Date): string {
  const when = new Date(resetsAt);
  if (Number.isNaN(when.getTime())) {
    return '';
  }
  const left = when.getTime() - now.getTime();
  if (left <= 0) {
    return 'Resets now';
  }
  if (left < HOUR) {
    return `Resets in ${Math.max(1, Math.round(left / MINUTE))} min`;
  }
  if (left < 6 * HOUR) {
    const hours = Math.round(left / HOUR);
    return `Resets in ${hours} ${hours === 1 ? 'hour' : 'hours'}`;
  }
  const time = when.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  const days = dayNumber(when) - dayNumber(now);
  if (days === 0) {
    return `Resets today at ${time}`;
  }
  if (days === 1) {
    return `Resets tomorrow at ${time}`;
  }
  return `Resets ${when.toLocaleDateString('en-US', { weekday: 'short' })} at ${time}`;
}

/** The one-line state of the week. */
export function statusLine(s: WireUsageSummary): string {
  if (!s.metered) {
    return "Usage isn't limited on this plan";
  }
  if (s.state === 'EXHAUSTED') {
    return s.on_cheaper_model
      ? "Week's usage used: on a cheaper model"
      : "This week's usage is used";
  }
  if (s.budget_percent >= 100) {
    return 'Plan usage used, now on top-up credit';
  }
  return `${Math.round(s.percent_used)}% of this week's usage used`;
}

/** What the week went on. */
export function breakdownLine(s: WireUsageSummary): string {
  return `Chats and bots ${Math.round(s.ai_percent)}% · Computer ${Math.round(s.computer_percent)}%`;
}

/** The tone a state is drawn in. */
export type Tone = 'working' | 'attention' | 'stuck';

/** The meter's colour and labels for a state. */
export function toneOf(state: UsageState): Tone {
  return state === 'OK' ? 'working' : state === 'WARNING' ? 'attention' : 'stuck';
}

/** What a top-up pack adds, "+25% of a week". */
export function packShare(creditPercent: number): string {
  return `+${Math.round(creditPercent)}% of a week`;
}

/** A way out of a limit panel. */
export type LimitOption = 'top-up' | 'upgrade' | 'cheaper' | 'wait';

/** The label of each way out. */
export const OPTION_LABELS: Readonly<Record<LimitOption, string>> = {
  'top-up': 'Buy a top-up',
  upgrade: 'Upgrade plan',
  cheaper: 'Keep going on a cheaper model',
  wait: 'Wait for the reset',
};

/** A limit panel as shown. */
export interface PanelContent {
  readonly title: string;
  readonly body: string;
  readonly options: readonly LimitOption[];
}

/**
 * The panel for a limit, before options without an action where it is shown are dropped. A
 * missing code counts as the workspace's week being used.
 */
export function panelContent(
  s: WireUsageSummary,
  code: LimitCode | undefined,
  now: Date,
): PanelContent {
  const reset = resetText(s.resets_at, now);
  const manager = s.can_manage;
  switch (code ?? 'USAGE_LIMIT_REACHED') {
    case 'COMPUTER_HOURS_LIMIT_REACHED':
      return {
        title: 'Computer hours used for the month',
        body: 'Your computer comes back next month. Chats keep working.',
        options: manager ? ['upgrade', 'wait'] : ['wait'],
      };
    case 'MEMBER_USAGE_LIMIT_REACHED':
      return {
        title: "You've used your share this week",
        body: `${reset}. A workspace admin can raise each member's share.`,
        options: ['wait'],
      };
    case 'USAGE_LIMIT_REACHED':
      return manager
        ? {
            title: "This week's usage is used",
            body: `${reset}. Buy a top-up, upgrade, or keep going on a cheaper model.`,
            options: s.cheaper_model_fallback
              ? ['top-up', 'upgrade', 'wait']
              : ['top-up', 'upgrade', 'cheaper', 'wait'],
          }
        : {
            title: "This week's usage is used",
            body: `${reset}. Ask a workspace owner or admin to top up.`,
            options: ['wait'],
          };
  }
}

/** The meter's filled part and, with credit or a budget run past, where the plan's part ends. */
export interface MeterParts {
  /** The filled part of the bar, 0 to 100. */
  readonly filled: number;
  /** Where the plan's own part ends, in per cent of the bar; undefined without extra. */
  readonly planEnd: number | undefined;
}

/** Works out the meter's parts from a summary. */
export function meterParts(s: WireUsageSummary): MeterParts {
  const filled = Math.min(100, Math.max(0, s.percent_used));
  const extra = s.credit_percent + Math.max(0, s.budget_percent - 100);
  return { filled, planEnd: extra > 0 ? (100 / (100 + extra)) * 100 : undefined };
}

/** Whether a conversation shows the meter: a metered week that needs a look or is 80% used. */
export function showsChatMeter(s: WireUsageSummary): boolean {
  return s.metered && (s.state !== 'OK' || s.percent_used >= 80);
}

/** The member cap's choices: none, 25, 50 and 75, and a current value besides these after them. */
export function capChoices(current: number | null): readonly (number | null)[] {
  const base: (number | null)[] = [null, 25, 50, 75];
  return current === null || base.includes(current) ? base : [...base, current];
}

/** How a cap choice reads. */
export function capLabel(cap: number | null): string {
  return cap === null ? 'Off' : `${cap}%`;
}
