import { describe, expect, it } from 'vitest';
import {
  DEFAULT_SCHEDULE,
  fromWire,
  normalise,
  sameSchedule,
  scheduleProblem,
  withFrequency,
  type Schedule,
} from './schedule.ts';

describe('normalising a schedule', () => {
  it.each<[string, Schedule, object]>([
    [
      'daily drops what earlier choices left behind',
      { frequency: 'daily', time: '09:00', weekdays: [3, 1, 3], dayOfMonth: 5, everyHours: 2 },
      { frequency: 'daily', time: '09:00' },
    ],
    [
      'weekdays keeps only the time',
      { frequency: 'weekdays', time: '08:00', date: '2027-01-01' },
      { frequency: 'weekdays', time: '08:00' },
    ],
    [
      'weekly sorts its days and drops repeats',
      { frequency: 'weekly', time: '09:00', weekdays: [3, 1, 3, 0], until: '10:00' },
      { frequency: 'weekly', time: '09:00', weekdays: [0, 1, 3] },
    ],
    [
      'monthly without a day takes the 1st',
      { frequency: 'monthly', time: '18:00' },
      { frequency: 'monthly', time: '18:00', day_of_month: 1 },
    ],
    [
      'monthly keeps the last day',
      { frequency: 'monthly', time: '18:00', dayOfMonth: -1, weekdays: [2] },
      { frequency: 'monthly', time: '18:00', day_of_month: -1 },
    ],
    [
      'hourly without a step runs every hour and has no end unless set',
      { frequency: 'hourly', time: '08:00', until: '' },
      { frequency: 'hourly', time: '08:00', every_hours: 1 },
    ],
    [
      'hourly keeps its end',
      { frequency: 'hourly', time: '08:00', everyHours: 3, until: '17:00', dayOfMonth: 4 },
      { frequency: 'hourly', time: '08:00', every_hours: 3, until: '17:00' },
    ],
    [
      'once keeps its date',
      { frequency: 'once', time: '07:30', date: '2027-02-03', weekdays: [1] },
      { frequency: 'once', time: '07:30', date: '2027-02-03' },
    ],
  ])('%s', (_name, schedule, expected) => {
    expect(normalise(schedule)).toStrictEqual(expected);
  });

  it('reads the wire form back and compares after normalising', () => {
    const saved = fromWire({ frequency: 'weekly', time: '09:00', weekdays: [1, 3] });
    expect(saved.weekdays).toStrictEqual([1, 3]);
    expect(sameSchedule(saved, { ...saved, weekdays: [3, 1, 3], dayOfMonth: 9 })).toBe(true);
    expect(sameSchedule(saved, { ...saved, weekdays: [1] })).toBe(false);
    expect(sameSchedule(saved, { ...saved, frequency: 'daily' })).toBe(false);
  });
});

describe('checking a schedule', () => {
  it.each<[string, Schedule, string | undefined]>([
    ['the default', DEFAULT_SCHEDULE, undefined],
    ['a time without a leading zero', { frequency: 'daily', time: '9:00' }, 'Pick a time.'],
    ['hour 24', { frequency: 'daily', time: '24:00' }, 'Pick a time.'],
    ['minute 60', { frequency: 'daily', time: '10:60' }, 'Pick a time.'],
    ['an empty time', { frequency: 'weekdays', time: '' }, 'Pick a time.'],
    ['the time before the days', { frequency: 'weekly', time: 'x', weekdays: [] }, 'Pick a time.'],
    ['weekly without days', { frequency: 'weekly', time: '09:00' }, 'Pick at least one day.'],
    ['weekly on Sunday', { frequency: 'weekly', time: '09:00', weekdays: [0] }, undefined],
    ['monthly with no day', { frequency: 'monthly', time: '09:00' }, 'Pick a day of the month.'],
    [
      'monthly on day 0',
      { frequency: 'monthly', time: '09:00', dayOfMonth: 0 },
      'Pick a day of the month.',
    ],
    [
      'monthly on day 32',
      { frequency: 'monthly', time: '09:00', dayOfMonth: 32 },
      'Pick a day of the month.',
    ],
    [
      'monthly on day -2',
      { frequency: 'monthly', time: '09:00', dayOfMonth: -2 },
      'Pick a day of the month.',
    ],
    ['monthly on the 31st', { frequency: 'monthly', time: '09:00', dayOfMonth: 31 }, undefined],
    ['monthly on the last day', { frequency: 'monthly', time: '09:00', dayOfMonth: -1 }, undefined],
    ['hourly with no step', { frequency: 'hourly', time: '08:00' }, 'Pick every 1 to 12 hours.'],
    [
      'hourly every 13 hours',
      { frequency: 'hourly', time: '08:00', everyHours: 13 },
      'Pick every 1 to 12 hours.',
    ],
    [
      'hourly every 0 hours',
      { frequency: 'hourly', time: '08:00', everyHours: 0 },
      'Pick every 1 to 12 hours.',
    ],
    ['hourly every 12 hours', { frequency: 'hourly', time: '08:00', everyHours: 12 }, undefined],
    [
      'hourly with a broken end',
      { frequency: 'hourly', time: '08:00', everyHours: 1, until: '7pm' },
      'Pick when it stops each day.',
    ],
    [
      'hourly ending before it starts',
      { frequency: 'hourly', time: '08:00', everyHours: 1, until: '07:00' },
      'It has to stop after it starts.',
    ],
    [
      'hourly ending as it starts',
      { frequency: 'hourly', time: '08:00', everyHours: 1, until: '08:00' },
      undefined,
    ],
    ['once without a date', { frequency: 'once', time: '08:00' }, 'Pick a date.'],
    [
      'once with a date in another form',
      { frequency: 'once', time: '08:00', date: '3/2/2027' },
      'Pick a date.',
    ],
    ['once on a date', { frequency: 'once', time: '08:00', date: '2027-03-02' }, undefined],
  ])('%s', (_name, schedule, expected) => {
    expect(scheduleProblem(schedule)).toBe(expected);
  });
});

describe('changing the frequency', () => {
  // A Wednesday.
  const today = new Date(2027, 2, 3, 10, 0);

  it.each<[string, Schedule, Schedule['frequency'], Schedule]>([
    [
      'weekly with no days gets today',
      DEFAULT_SCHEDULE,
      'weekly',
      { frequency: 'weekly', time: '09:00', weekdays: [3] },
    ],
    [
      'weekly keeps its earlier days',
      { frequency: 'daily', time: '09:00', weekdays: [1, 5] },
      'weekly',
      { frequency: 'weekly', time: '09:00', weekdays: [1, 5] },
    ],
    [
      'monthly gets the 1st',
      DEFAULT_SCHEDULE,
      'monthly',
      { frequency: 'monthly', time: '09:00', dayOfMonth: 1 },
    ],
    [
      'hourly gets every 2 hours',
      DEFAULT_SCHEDULE,
      'hourly',
      { frequency: 'hourly', time: '09:00', everyHours: 2 },
    ],
    [
      'once gets today',
      DEFAULT_SCHEDULE,
      'once',
      { frequency: 'once', time: '09:00', date: '2027-03-03' },
    ],
    [
      'daily keeps the fields of others for a switch back',
      { frequency: 'monthly', time: '07:00', dayOfMonth: 15 },
      'daily',
      { frequency: 'daily', time: '07:00', dayOfMonth: 15 },
    ],
  ])('%s', (_name, schedule, frequency, expected) => {
    expect(withFrequency(schedule, frequency, today)).toStrictEqual(expected);
  });

  it('switching weekly [3, 1, 3] to daily sends only the frequency and the time', () => {
    const weekly: Schedule = { frequency: 'weekly', time: '09:00', weekdays: [3, 1, 3] };
    expect(normalise(withFrequency(weekly, 'daily', today))).toStrictEqual({
      frequency: 'daily',
      time: '09:00',
    });
  });
});
