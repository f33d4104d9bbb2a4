import { describe, expect, it } from 'vitest';
import {
  changedFields,
  characters,
  createFields,
  formOf,
  formProblems,
  newForm,
  type RoutineForm,
} from './form.ts';
import { routineFromWire } from './routine.ts';
import { wireRoutine } from './testing.ts';

const zones = ['Europe/Berlin', 'America/New_York'];
const sound: RoutineForm = {
  agentId: 'b1',
  name: ' Morning briefing ',
  instructions: ' Check my calendar. ',
  schedule: { frequency: 'weekly', time: '09:00', weekdays: [3, 1, 3], dayOfMonth: 4 },
  timezone: 'Europe/Berlin',
  notifyWhenDone: true,
};

describe('a new routine form', () => {
  it.each([
    ['no bots', [], undefined],
    ['the only bot', ['b1'], 'b1'],
    ['several bots', ['b1', 'b2'], undefined],
  ])('with %s preselects %s', (_name, bots, expected) => {
    const form = newForm(bots, 'Asia/Tokyo');
    expect(form.agentId).toBe(expected);
    expect(form).toMatchObject({
      schedule: { frequency: 'weekdays', time: '09:00' },
      timezone: 'Asia/Tokyo',
      notifyWhenDone: true,
    });
  });
});

describe('checking the form', () => {
  it('passes a sound form', () => {
    expect(formProblems(sound, zones)).toStrictEqual({});
  });

  it('reports every field of an empty form', () => {
    expect(
      formProblems({ ...newForm([], ''), schedule: { frequency: 'weekly', time: '09:00' } }, zones),
    ).toStrictEqual({
      bot: 'Pick the bot that runs it.',
      name: 'Give it a name.',
      instructions: 'Say what the bot should do each time.',
      schedule: 'Pick at least one day.',
      timezone: 'Pick a time zone.',
    });
  });

  it.each<[string, Partial<RoutineForm>, object]>([
    ['a name of blanks', { name: '   ' }, { name: 'Give it a name.' }],
    ['a name of 80 characters', { name: 'x'.repeat(80) }, {}],
    [
      'a name of 81 characters',
      { name: 'x'.repeat(81) },
      { name: 'Keep the name under 80 characters.' },
    ],
    ['80 emoji, counted as characters', { name: '🙂'.repeat(80) }, {}],
    [
      'instructions of 4000 characters with blanks around',
      { instructions: ` ${'y'.repeat(4000)} ` },
      {},
    ],
    [
      'instructions of 4001 characters',
      { instructions: 'y'.repeat(4001) },
      { instructions: 'Keep it under 4000 characters.' },
    ],
    ['UTC, listed or not', { timezone: 'UTC' }, {}],
    [
      'a zone not in the list',
      { timezone: 'Mars/Olympus' },
      { timezone: 'Pick a time zone from the list.' },
    ],
    ['a zone of blanks', { timezone: '  ' }, { timezone: 'Pick a time zone.' }],
  ])('%s', (_name, change, expected) => {
    expect(formProblems({ ...sound, ...change }, zones)).toStrictEqual(expected);
  });

  it('takes any zone where the platform cannot list them', () => {
    expect(formProblems({ ...sound, timezone: 'Mars/Olympus' }, undefined)).toStrictEqual({});
  });

  it('counts characters, not UTF-16 units', () => {
    expect(characters('🙂a')).toBe(2);
  });
});

describe('what is sent', () => {
  it('creates with trimmed texts, a normalised schedule and the device zone for none', () => {
    expect(createFields({ ...sound, timezone: ' ' }, 'Asia/Tokyo')).toStrictEqual({
      agent_id: 'b1',
      name: 'Morning briefing',
      instructions: 'Check my calendar.',
      schedule: { frequency: 'weekly', time: '09:00', weekdays: [1, 3] },
      timezone: 'Asia/Tokyo',
      notify_when_done: true,
    });
  });

  const saved = routineFromWire(
    wireRoutine({
      name: 'Recap',
      instructions: 'Recap the week.',
      schedule: { frequency: 'weekly', time: '17:00', weekdays: [1, 3] },
    }),
  );

  it.each<[string, Partial<RoutineForm>, object]>([
    ['nothing changed', {}, {}],
    ['blanks around the texts only', { name: ' Recap ', instructions: 'Recap the week. ' }, {}],
    ['the same days in another order', { schedule: { ...saved.schedule, weekdays: [3, 1] } }, {}],
    [
      'only the instructions',
      { instructions: 'Recap the month.' },
      { instructions: 'Recap the month.' },
    ],
    [
      'weekly switched to daily',
      { schedule: { ...saved.schedule, frequency: 'daily' } },
      { schedule: { frequency: 'daily', time: '17:00' } },
    ],
    [
      'the bot, the zone and the notice',
      { agentId: 'b2', timezone: 'Europe/Berlin', notifyWhenDone: false },
      { agent_id: 'b2', timezone: 'Europe/Berlin', notify_when_done: false },
    ],
  ])('a change with %s', (_name, change, expected) => {
    expect(changedFields(saved, { ...formOf(saved), ...change })).toStrictEqual(expected);
  });
});
