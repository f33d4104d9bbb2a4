import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ChatMessage } from '../../hub/records.ts';
import { dayLabel, displayRows } from './day-label.ts';

// Local times, so the cases read the way a person at the machine would see them.
const at = (y: number, m: number, d: number, h = 12, min = 0) =>
  new Date(y, m - 1, d, h, min).getTime();
const NOW = at(2026, 12, 14, 9); // a Monday

describe('dayLabel', () => {
  it.each([
    ['earlier today', at(2026, 12, 14, 0, 1), 'Today'],
    ['last thing yesterday', at(2026, 12, 13, 23, 59), 'Yesterday'],
    ['two days ago', at(2026, 12, 12, 8), 'Saturday'],
    ['six days ago', at(2026, 12, 8, 23), 'Tuesday'],
    ['seven days ago', at(2026, 12, 7), 'Dec 7'],
    ['first day of the year', at(2026, 1, 1), 'Jan 1'],
    ['last year', at(2025, 12, 31), 'Dec 31, 2025'],
    ['a clock running behind: tomorrow', at(2026, 12, 15), 'Dec 15'],
  ])('%s', (_, time, label) => {
    expect(dayLabel(time, NOW)).toBe(label);
  });

  it('counts calendar days, not 24-hour spans, and across a year end', () => {
    expect(dayLabel(at(2026, 12, 13, 23, 59), at(2026, 12, 14, 0, 1))).toBe('Yesterday');
    expect(dayLabel(at(2026, 12, 31, 23), at(2027, 1, 1, 1))).toBe('Yesterday');
    expect(dayLabel(at(2026, 12, 20), at(2027, 1, 1))).toBe('Dec 20, 2026');
  });

  describe('where the clocks change', () => {
    afterEach(() => {
      vi.unstubAllEnvs();
    });
    it('a 23-hour day is still one day', () => {
      vi.stubEnv('TZ', 'America/New_York');
      // Clocks go forward on Sunday 8 March 2026.
      expect(dayLabel(at(2026, 3, 8, 0, 30), at(2026, 3, 9, 0, 10))).toBe('Yesterday');
      expect(dayLabel(at(2026, 3, 3, 0, 30), at(2026, 3, 9, 23, 50))).toBe('Tuesday');
    });
  });
});

const message = (id: string, times: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  role: 'user',
  text: id,
  ...times,
});

describe('displayRows', () => {
  const labels = (messages: ChatMessage[]) =>
    displayRows(messages, NOW).map((row) =>
      row.kind === 'day' ? `[${dayLabel(row.day, NOW)}]` : row.message.id,
    );

  it('puts a separator before the first message of each day', () => {
    expect(
      labels([
        message('a', { sentAt: at(2026, 12, 12, 10) }),
        message('b', { sentAt: at(2026, 12, 12, 18) }),
        message('c', { sentAt: at(2026, 12, 14, 8) }),
        message('d', { sentAt: at(2026, 12, 14, 8, 30) }),
      ]),
    ).toEqual(['[Saturday]', 'a', 'b', '[Today]', 'c', 'd']);
  });

  it('dates a running reply by its start and an untimed message by the one before it', () => {
    expect(
      labels([
        message('a', { sentAt: at(2026, 12, 13, 22) }),
        message('b'),
        message('c', { startedAt: at(2026, 12, 14, 1) }),
        message('d'),
      ]),
    ).toEqual(['[Yesterday]', 'a', 'b', '[Today]', 'c', 'd']);
  });

  it('puts an untimed first message on today', () => {
    expect(labels([message('a'), message('b', { sentAt: at(2026, 12, 13) })])).toEqual([
      '[Today]',
      'a',
      '[Yesterday]',
      'b',
    ]);
  });

  it('numbers the messages among themselves, not among the rows', () => {
    const rows = displayRows([message('a', { sentAt: at(2026, 12, 13) }), message('b')], NOW);
    expect(rows.flatMap((row) => (row.kind === 'message' ? [row.index] : []))).toEqual([0, 1]);
  });
});
