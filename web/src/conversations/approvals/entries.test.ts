import { describe, expect, it } from 'vitest';
import type { WireApproval } from '../../lib/api/approvals.ts';
import {
  ageText,
  appChips,
  conversationOf,
  entryLine,
  remember,
  toApproval,
  visibleApprovals,
  waitingText,
} from './entries.ts';

const NOW = Date.parse('2026-12-14T12:00:00Z');

const wire = (fields: Partial<WireApproval>): WireApproval => ({
  turn_id: 't1',
  call_id: 'c1',
  agent_id: 'nova',
  name: 'Send email',
  tool: 'mcp__gmail__send_email',
  server: 'Gmail',
  asked_at: '2026-12-14T11:58:00Z',
  kind: 'permission',
  ...fields,
});

function withoutChoices(entry: WireApproval): WireApproval {
  const { choices, ...rest } = entry;
  return choices === undefined ? entry : rest;
}

describe('approvals entries', () => {
  it('reads a permission request, falling back for a missing name, app, choices and time', () => {
    const entry = toApproval(
      withoutChoices(wire({ name: '', server: '', asked_at: 'soon', routine_id: 'r1' })),
      NOW,
    );
    expect(entry).toMatchObject({
      id: 't1',
      callId: 'c1',
      title: 'mcp__gmail__send_email',
      app: 'Korvi',
      choices: [],
      askedAt: 0,
    });
    expect(entry.form).toBeUndefined();
    expect(conversationOf(entry)).toBe('routine:r1');
    expect(conversationOf(toApproval(wire({}), NOW))).toBe('nova');
  });

  it('reads a question, opening it for ten minutes when its expiry does not read', () => {
    const input = { title: 'Sign in', fields: [{ name: 'code', type: 'otp' }], expires_at: 'x' };
    const entry = toApproval(wire({ kind: 'input', input }), NOW);
    expect(entry.form).toMatchObject({ turnId: 't1', callId: 'c1', title: 'Sign in' });
    expect(entry.form?.expiresAt).toBe(NOW + 600_000);
    const dated = toApproval(
      wire({ kind: 'input', input: { ...input, expires_at: '2026-12-14T12:05:00Z' } }),
      NOW,
    );
    expect(dated.form?.expiresAt).toBe(NOW + 300_000);
  });

  it('hides an answer from polls for two minutes: 30 seconds later it stays hidden, after 2 it shows', () => {
    const entries = [toApproval(wire({}), NOW), toApproval(wire({ turn_id: 't2' }), NOW)];
    const crew = new Set(['nova']);
    const memory = remember(new Map(), 't1', 'c1', NOW);
    const ids = (now: number) => visibleApprovals(entries, memory, crew, now).map((e) => e.id);
    expect(ids(NOW + 30_000)).toEqual(['t2']);
    expect(ids(NOW + 119_999)).toEqual(['t2']);
    expect(ids(NOW + 120_000)).toEqual(['t1', 't2']);
    // Remembering a later answer forgets the expired ones.
    expect([...remember(memory, 't9', 'c9', NOW + 120_000).keys()]).toHaveLength(1);
  });

  it('shows only bots of the current crew, newest first, and nothing before the crew loads', () => {
    const entries = [
      toApproval(wire({ turn_id: 'old', asked_at: '2026-12-14T10:00:00Z' }), NOW),
      toApproval(wire({ turn_id: 'elsewhere', agent_id: 'other' }), NOW),
      toApproval(wire({ turn_id: 'new', asked_at: '2026-12-14T11:59:00Z' }), NOW),
    ];
    const shown = visibleApprovals(entries, new Map(), new Set(['nova']), NOW);
    expect(shown.map((e) => e.id)).toEqual(['new', 'old']);
    expect(visibleApprovals(entries, new Map(), undefined, NOW)).toEqual([]);
  });

  it.each([
    [0, 'now'],
    [59_999, 'now'],
    [60_000, '1m'],
    [3_599_999, '59m'],
    [3_600_000, '1h'],
    [86_399_999, '23h'],
    [86_400_000 * 3, '3d'],
  ])('age %d ms reads %s', (ms, text) => {
    expect(ageText(NOW - ms, NOW)).toBe(text);
  });

  it('counts, chips and entry lines', () => {
    expect([0, 1, 2].map(waitingText)).toEqual([
      'Nothing is waiting on you',
      '1 thing is waiting on you',
      '2 things are waiting on you',
    ]);
    const entries = [
      toApproval(wire({ server: 'Slack' }), NOW),
      toApproval(wire({ server: '' }), NOW),
      toApproval(wire({ server: 'Gmail' }), NOW),
      toApproval(wire({ server: 'Slack' }), NOW),
    ];
    expect(appChips(entries)).toEqual(['All', 'Gmail', 'Korvi', 'Slack']);
    const pay = toApproval(
      wire({
        payment: { amount: 12.5, currency: 'USD', merchant: 'Example Books' },
        routine_id: 'r',
      }),
      NOW,
    );
    expect(entryLine(pay, 'Nova', undefined)).toBe('Nova · A routine · $12.50 at Example Books');
    expect(entryLine(toApproval(wire({ kind: 'input', input: {} }), NOW), 'Nova', undefined)).toBe(
      'Nova · Question',
    );
    expect(entryLine(toApproval(wire({ server: 'Slack' }), NOW), 'Nova', undefined)).toBe(
      'Nova · Slack',
    );
  });
});
