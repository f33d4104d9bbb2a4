import { describe, expect, it } from 'vitest';
import { runFromWire } from './routine.ts';
import { mergedRuns, runDuration } from './runs.ts';
import { bareRun, wireRun } from './testing.ts';

describe('the duration of a run', () => {
  it.each([
    ['under a minute', '2027-03-03T08:00:00Z', '2027-03-03T08:00:42.900Z', '42s'],
    ['at once', '2027-03-03T08:00:00Z', '2027-03-03T08:00:00Z', '0s'],
    ['a minute exactly', '2027-03-03T08:00:00Z', '2027-03-03T08:01:00Z', '1m 00s'],
    ['minutes and seconds', '2027-03-03T08:00:00Z', '2027-03-03T08:03:05Z', '3m 05s'],
    ['over an hour, still in minutes', '2027-03-03T08:00:00Z', '2027-03-03T09:10:09Z', '70m 09s'],
  ])('%s', (_name, started, finished, expected) => {
    expect(runDuration(runFromWire(wireRun({ started_at: started, finished_at: finished })))).toBe(
      expected,
    );
  });

  it('is empty while either time is missing', () => {
    expect(runDuration(runFromWire(bareRun({ started_at: '2027-03-03T08:00:00Z' })))).toBe('');
    expect(runDuration(runFromWire(bareRun()))).toBe('');
  });
});

describe('the runs list', () => {
  const run = (id: string, created: string, status: 'done' | 'running' = 'done') =>
    runFromWire(bareRun({ id, status, created_at: created }));

  it('puts the latest run in place of its fetched copy, newest first', () => {
    const fetched = [run('a', '2027-03-01T08:00:00Z'), run('b', '2027-03-02T08:00:00Z')];
    const merged = mergedRuns(fetched, run('b', '2027-03-02T08:00:00Z', 'running'));
    expect(merged.map((r) => [r.id, r.status])).toEqual([
      ['b', 'running'],
      ['a', 'done'],
    ]);
  });

  it('adds a latest run the fetched list does not have yet, and keeps the list without one', () => {
    const fetched = [run('a', '2027-03-01T08:00:00Z')];
    expect(mergedRuns(fetched, run('c', '2027-03-03T08:00:00Z')).map((r) => r.id)).toEqual([
      'c',
      'a',
    ]);
    expect(mergedRuns(fetched, null)).toEqual(fetched);
  });
});
