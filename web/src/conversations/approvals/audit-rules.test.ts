import { describe, expect, it } from 'vitest';
import type { WireAuditEvent, WireAuditPage } from '../../lib/api/audit.ts';
import {
  actionText,
  appText,
  auditEntries,
  durationText,
  eventSteps,
  inputLines,
  olderOffset,
  toolTitle,
  whenText,
} from './audit-rules.ts';

const event = (fields: Partial<WireAuditEvent>): WireAuditEvent => ({
  id: 'e',
  decision: 'allowed',
  ...fields,
});

describe('audit event texts', () => {
  it.each([
    [
      'a named tool',
      event({ tool: 'web_search', tool_name: 'Search the web' }),
      'Search the web',
      'Search the web',
      'Built-in',
    ],
    [
      'an app tool without a name',
      event({ tool: 'mcp__gmail__send_email' }),
      'Send email',
      'Send email',
      'gmail',
    ],
    [
      'an app tool with its server',
      event({ tool: 'mcp__gh__list-issues', server: 'GitHub' }),
      'List issues',
      'List issues',
      'GitHub',
    ],
    [
      'a built-in id of runs of _ and -',
      event({ tool: '__run--code_' }),
      'Run code',
      'Run code',
      'Built-in',
    ],
    ['an id that reads as nothing', event({ tool: '___' }), '___', '___', 'Built-in'],
    [
      'a grant of a whole app',
      event({
        decision: 'granted',
        kind: 'permission',
        scope_type: 'MCP_SERVER',
        tool: 'mcp__gmail',
      }),
      '',
      'Always allow mcp__gmail',
      'mcp__gmail',
    ],
    [
      'a grant of one tool',
      event({
        decision: 'granted',
        kind: 'permission',
        scope_type: 'TOOL',
        tool: 'mcp__gmail__send',
      }),
      'Send',
      'Always allow Send',
      'gmail',
    ],
    [
      'a revoked grant',
      event({ decision: 'revoked', tool: 'browse', tool_name: 'Browse' }),
      'Browse',
      'Stop always allowing Browse',
      'Built-in',
    ],
  ])('%s', (_, e, title, action, app) => {
    if (title !== '') {
      expect(toolTitle(e)).toBe(title);
    }
    expect(actionText(e)).toBe(action);
    expect(appText(e)).toBe(app);
  });

  it.each([
    [-5, '0 ms'],
    [999, '999 ms'],
    [1000, '1.0s'],
    [9949, '9.9s'],
    [10_000, '10s'],
    [61_400, '61s'],
  ])('duration %d ms reads %s', (ms, text) => {
    expect(durationText(ms)).toBe(text);
  });

  it('dates today by the clock, this week by weekday, older by month and day', () => {
    const now = new Date(2026, 11, 14, 15, 0).getTime();
    expect(whenText(new Date(2026, 11, 14, 0, 5).getTime(), now)).toBe('12:05 AM');
    expect(whenText(new Date(2026, 11, 13, 23, 59).getTime(), now)).toBe('Sun 11:59 PM');
    expect(whenText(new Date(2026, 11, 8, 12, 0).getTime(), now)).toBe('Tue 12:00 PM');
    expect(whenText(new Date(2026, 11, 7, 23, 0).getTime(), now)).toBe('Dec 7, 11:00 PM');
  });

  it.each([
    [
      'waiting',
      { summary: 'Send mail' },
      ['Asked Pat', 'Wants to: Send mail', 'Waiting for an answer'],
    ],
    ['waiting', {}, ['Asked Pat', 'Waiting for an answer']],
    [
      'approved',
      { summary: 'Send mail', status: 'OK', duration_ms: 20 },
      ['Asked Pat', 'For: Send mail', 'Approved by Pat', 'Done in 20 ms'],
    ],
    [
      'approved',
      { summary: 'Sign in', kind: 'input' },
      ['Asked Pat', 'For: Sign in', 'Approved by Pat'],
    ],
    ['denied', { summary: 'Pay' }, ['Asked Pat', 'For: Pay', 'Denied by Pat', "Didn't run"]],
    ['blocked', {}, ["This bot doesn't have this tool", 'Blocked automatically, nothing ran']],
    [
      'granted',
      { source: 'CHAT', agent_name: 'Nova' },
      ['Pat let Nova use this without asking', 'Answered “Always” in a chat'],
    ],
    [
      'granted',
      { user_name: null },
      ['Someone let the bot use this without asking', "From the bot's settings"],
    ],
    ['revoked', {}, ['Pat took back “always allow”', 'The bot asks again next time']],
    [
      'allowed',
      { status: 'ERROR', duration_ms: 2500 },
      ['Ran for Pat without asking', 'Ran, but failed after 2.5s'],
    ],
    [
      'allowed',
      { status: 'TIMED_OUT', duration_ms: 30_000 },
      ['Ran for Pat without asking', 'Took too long and was stopped after 30s'],
    ],
  ] as const)('steps of %s %j', (decision, fields, steps) => {
    expect(eventSteps(event({ decision, user_name: 'Pat', ...fields }), 0)).toEqual(steps);
  });

  it('adds the time to asked and answered steps when it is known', () => {
    const now = new Date(2026, 11, 14, 15, 0).getTime();
    const asked = new Date(2026, 11, 14, 9, 3).toISOString();
    const answered = new Date(2026, 11, 14, 9, 4).toISOString();
    const steps = eventSteps(
      event({ decision: 'approved', user_name: 'Pat', asked_at: asked, answered_at: answered }),
      now,
    );
    expect(steps.slice(0, 3)).toEqual([
      'Asked Pat at 9:03 AM',
      'For: ',
      'Approved by Pat at 9:04 AM',
    ]);
  });

  it('lists the arguments that have a value, other values as JSON', () => {
    const e = event({
      input: { to: 'a@b.c', cc: '', bcc: null, count: 2, tags: ['x'], deep: { a: 1 } },
    });
    expect(inputLines(e)).toEqual(['to: a@b.c', 'count: 2', 'tags: ["x"]', 'deep: {"a":1}']);
  });
});

describe('audit paging', () => {
  const events = (from: number, count: number) =>
    Array.from({ length: count }, (_, i) => event({ id: `e${from + i}` }));

  it('offers "Show older" twice for 50 of 120 events, then stops', () => {
    const first: WireAuditPage = { waiting: [], events: events(0, 50), total: 120 };
    expect(olderOffset(first, [])).toBe(50);
    const second: WireAuditPage = { events: events(50, 50), total: 120 };
    expect(olderOffset(first, [second])).toBe(100);
    const third: WireAuditPage = { events: events(100, 20), total: 120 };
    expect(olderOffset(first, [second, third])).toBeUndefined();
    expect(auditEntries(first, [second, third])).toHaveLength(120);
  });

  it('puts waiting events first and never repeats an id a newer page pushed down', () => {
    const first: WireAuditPage = {
      waiting: [event({ id: 'w', decision: 'waiting' })],
      events: [event({ id: 'new' }), event({ id: 'a' })],
      total: 4,
    };
    const older: WireAuditPage = { events: [event({ id: 'a' }), event({ id: 'b' })], total: 4 };
    expect(auditEntries(first, [older]).map((e) => e.id)).toEqual(['w', 'new', 'a', 'b']);
  });

  it('stops offering older events when an older page comes back empty', () => {
    const first: WireAuditPage = { events: events(0, 2), total: 5 };
    expect(olderOffset(first, [{ events: [], total: 2 }])).toBeUndefined();
  });
});
