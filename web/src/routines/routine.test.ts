import { describe, expect, it, vi } from 'vitest';
import { decode } from '../lib/decode.ts';
import { wireRoutine as routineDecoder, type WireRun } from '../lib/api/routines.ts';
import { decodeFrame } from '../live/decode-frame.ts';
import { lastRunWording, routineFromWire, type Routine } from './routine.ts';
import { bareRun, wireRoutine, wireRun } from './testing.ts';

describe('reading a routine from the service', () => {
  it('reads absent and null fields alike and keeps only the known pause reason', () => {
    const raw = {
      id: 'r1',
      agent_id: 'b1',
      name: 'Recap',
      instructions: 'Recap the week.',
      schedule: { frequency: 'weekly', time: '17:00', weekdays: [5], day_of_month: null },
      timezone: 'Europe/Berlin',
      notify_when_done: false,
      enabled: false,
      paused_reason: 'maintenance',
      created_by: 'bot',
    };
    const read = decode(routineDecoder, raw);
    if (!read.ok) {
      throw new Error(read.reason);
    }
    const routine = routineFromWire(read.value);
    expect(routine).toMatchObject({
      agentId: 'b1',
      schedule: { frequency: 'weekly', time: '17:00', weekdays: [5] },
      notifyWhenDone: false,
      pausedReason: null,
      nextRunAt: null,
      lastRun: null,
      createdByBot: true,
    });
  });

  it.each([
    ['an unknown frequency', { schedule: { frequency: 'yearly', time: '09:00' } }],
    ['a run in an unknown state', { last_run: { ...wireRun(), status: 'lost' } }],
    ['a missing switch', { enabled: undefined }],
  ])('refuses %s', (_name, fields) => {
    expect(decode(routineDecoder, { ...wireRoutine(), ...fields }).ok).toBe(false);
  });

  it('decodes a change event with the whole record, or with the id alone', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const changed = decodeFrame(
      JSON.stringify({
        type: 'routines_changed',
        org_id: 'o',
        routine_id: 'r1',
        routine: wireRoutine(),
      }),
    );
    expect(changed).toMatchObject({ routine: { id: 'r1', schedule: { frequency: 'weekdays' } } });
    const deleted = decodeFrame(
      JSON.stringify({ type: 'routines_changed', org_id: 'o', routine_id: 'r1', routine: null }),
    );
    expect(deleted).toEqual({ type: 'routines_changed', org_id: 'o', routine_id: 'r1' });
    const broken = { type: 'routines_changed', org_id: 'o', routine: { id: 'r1' } };
    expect(decodeFrame(JSON.stringify(broken))).toBeUndefined();
  });
});

describe('the last run', () => {
  const now = new Date('2027-03-03T10:00:00Z');
  const withRun = (run: WireRun | null): Routine => routineFromWire(wireRoutine({ last_run: run }));

  it.each<[string, WireRun | null, string]>([
    ['never ran', null, 'Never ran'],
    ['running', wireRun({ status: 'running' }), 'Running now…'],
    ['waiting', wireRun({ status: 'waiting' }), 'Waiting for you'],
    ['done, by when it finished', wireRun(), 'Done · Today 8:01 AM'],
    [
      'stopped before it finished, by when it started',
      bareRun({ status: 'stopped', started_at: '2027-03-03T08:00:02Z' }),
      'Stopped · Today 8:00 AM',
    ],
    [
      'skipped, by when it was made',
      bareRun({ status: 'skipped', created_at: '2027-03-02T08:00:00Z' }),
      'Skipped · Yesterday 8:00 AM',
    ],
    ['failed', wireRun({ status: 'failed' }), 'Failed · Today 8:01 AM'],
  ])('%s', (_name, run, expected) => {
    expect(lastRunWording(withRun(run), now)).toBe(expected);
  });
});
