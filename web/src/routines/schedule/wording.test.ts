import { describe, expect, it } from 'vitest';
import type { Schedule } from './schedule.ts';
import { clockTime, nextRunWording, ordinal, relativeTime, scheduleWording } from './wording.ts';

describe('ordinals', () => {
  it.each([
    [1, '1st'],
    [2, '2nd'],
    [3, '3rd'],
    [4, '4th'],
    [11, '11th'],
    [12, '12th'],
    [13, '13th'],
    [21, '21st'],
    [22, '22nd'],
    [23, '23rd'],
    [30, '30th'],
    [31, '31st'],
  ])('%i reads %s', (n, expected) => {
    expect(ordinal(n)).toBe(expected);
  });
});

describe('clock times', () => {
  it.each([
    ['00:00', '12:00 AM'],
    ['00:30', '12:30 AM'],
    ['09:05', '9:05 AM'],
    ['11:59', '11:59 AM'],
    ['12:00', '12:00 PM'],
    ['18:00', '6:00 PM'],
    ['23:59', '11:59 PM'],
  ])('%s reads %s', (time, expected) => {
    expect(clockTime(time)).toBe(expected);
  });
});

describe('the wording of a schedule', () => {
  it.each<[Schedule, string]>([
    [{ frequency: 'daily', time: '08:00' }, 'Every day · 8:00 AM'],
    [{ frequency: 'weekdays', time: '08:00' }, 'Mon–Fri · 8:00 AM'],
    [{ frequency: 'weekly', time: '17:00', weekdays: [5, 1, 5] }, 'Mon, Fri · 5:00 PM'],
    [
      { frequency: 'weekly', time: '09:00', weekdays: [0, 1, 2, 3, 4, 5, 6] },
      'Every day · 9:00 AM',
    ],
    [{ frequency: 'weekly', time: '09:00', weekdays: [] }, 'Not set yet'],
    [{ frequency: 'monthly', time: '18:00', dayOfMonth: -1 }, 'Last day of the month · 6:00 PM'],
    [{ frequency: 'monthly', time: '18:00', dayOfMonth: 22 }, 'Monthly on the 22nd · 6:00 PM'],
    [{ frequency: 'monthly', time: '18:00', dayOfMonth: 11 }, 'Monthly on the 11th · 6:00 PM'],
    [{ frequency: 'hourly', time: '08:00', everyHours: 1 }, 'Every hour · 8:00 AM–11:59 PM'],
    [
      { frequency: 'hourly', time: '08:00', everyHours: 3, until: '17:30' },
      'Every 3 hours · 8:00 AM–5:30 PM',
    ],
    [{ frequency: 'hourly', time: '08:00', everyHours: 1, until: '07:00' }, 'Not set yet'],
    [{ frequency: 'once', time: '12:00', date: '2027-03-05' }, 'Mar 5, 2027 · 12:00 PM'],
    [{ frequency: 'once', time: '12:00' }, 'Not set yet'],
    [{ frequency: 'daily', time: '25:00' }, 'Not set yet'],
  ])('%j reads %s', (schedule, expected) => {
    expect(scheduleWording(schedule)).toBe(expected);
  });
});

describe('the day of a run next to today', () => {
  // Wednesday 3 March 2027, 10:00 in UTC.
  const now = new Date('2027-03-03T10:00:00Z');

  it.each([
    ['later today', '2027-03-03T18:30:00Z', 'UTC', 'Today 6:30 PM'],
    ['tomorrow', '2027-03-04T09:00:00Z', 'UTC', 'Tomorrow 9:00 AM'],
    ['yesterday', '2027-03-02T00:00:00Z', 'UTC', 'Yesterday 12:00 AM'],
    ['five days on', '2027-03-08T09:00:00Z', 'UTC', 'Mon 9:00 AM'],
    ['three days back', '2027-02-28T09:00:00Z', 'UTC', 'Sun 9:00 AM'],
    ['six days on', '2027-03-09T09:00:00Z', 'UTC', 'Mar 9 9:00 AM'],
    ['next year', '2028-01-02T09:00:00Z', 'UTC', 'Jan 2 9:00 AM'],
    // 23:30 UTC on the 3rd is already the 4th in Tokyo, and today there is still the 3rd.
    ['across the date line', '2027-03-03T23:30:00Z', 'Asia/Tokyo', 'Tomorrow 8:30 AM'],
    // 02:00 UTC on the 4th is still the 3rd in New York, where it is 10 PM on the same day.
    ['behind UTC', '2027-03-04T02:00:00Z', 'America/New_York', 'Today 9:00 PM'],
    ['an unknown zone reads in the device zone', '2027-03-03T18:30:00Z', 'Nowhere/Else', 'Today'],
  ])('%s', (_name, at, zone, expected) => {
    expect(relativeTime(new Date(at), now, zone)).toContain(expected);
  });
});

describe('the next run', () => {
  const now = new Date('2027-03-03T10:00:00Z');
  const base = {
    enabled: true,
    pausedReason: null,
    nextRunAt: '2027-03-04T09:00:00Z',
    timezone: 'UTC',
  } as const;

  it.each([
    ['scheduled', base, 'Tomorrow 9:00 AM'],
    ['without a next run', { ...base, nextRunAt: null }, 'Not scheduled'],
    ['with an unreadable next run', { ...base, nextRunAt: 'soon' }, 'Not scheduled'],
    ['switched off', { ...base, enabled: false }, 'Off'],
    [
      'switched off after failures',
      { ...base, enabled: false, pausedReason: 'failures' as const },
      'Off · failed 3 times',
    ],
  ])('%s', (_name, routine, expected) => {
    expect(nextRunWording(routine, now)).toBe(expected);
  });
});
