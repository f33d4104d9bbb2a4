import { describe, expect, it } from 'vitest';
import { lastActiveText } from './last-active.ts';

const NOW = new Date('2026-12-14T10:00:00.000Z');
const ago = (minutes: number): string => new Date(NOW.getTime() - minutes * 60_000).toISOString();

describe('lastActiveText', () => {
  it.each([
    [0, 'Active now'],
    [4.9, 'Active now'],
    [5, '5 minutes ago'],
    [42, '42 minutes ago'],
    [60, '1 hours ago'],
    [26 * 60, '26 hours ago'],
    [47 * 60 + 59, '47 hours ago'],
    [2 * 24 * 60, 'Dec 12, 2026'],
  ])('%d minutes ago reads %s', (minutes, text) => {
    expect(lastActiveText(ago(minutes), NOW)).toBe(text);
  });
});
