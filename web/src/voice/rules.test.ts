import { describe, expect, it } from 'vitest';
import { ApiError, NETWORK } from '../lib/api/errors.ts';
import {
  afterClose,
  CONNECTION_LOST,
  COULD_NOT_START,
  deadline,
  formatLeft,
  hear,
  hearingOpen,
  mergeUtterance,
  refreshFailure,
  speakFailure,
  startFailure,
  tick,
  UNAVAILABLE,
  type HearingState,
} from './rules.ts';

const listening: HearingState = { phase: 'listening', shown: '', sentOnPause: undefined };

describe('hearing', () => {
  it.each([
    [
      'a new partial is shown',
      listening,
      'hello',
      false,
      { act: true, bargeIn: false, action: 'show' },
    ],
    [
      'the same partial again changes nothing',
      { ...listening, shown: 'hello' },
      'hello',
      false,
      { act: true, bargeIn: false, action: 'none' },
    ],
    [
      'a final is sent at once',
      listening,
      'hello there',
      true,
      { act: true, bargeIn: false, action: 'send' },
    ],
    [
      'a short sound while thinking is ignored',
      { ...listening, phase: 'thinking' },
      'uh-huh',
      false,
      { act: false, bargeIn: false, action: 'none' },
    ],
    [
      'two short words while speaking interrupt',
      { ...listening, phase: 'speaking' },
      'no wait',
      false,
      { act: true, bargeIn: true, action: 'show' },
    ],
    [
      'one long word while thinking interrupts',
      { ...listening, phase: 'thinking' },
      'absolutely',
      true,
      { act: true, bargeIn: true, action: 'send' },
    ],
  ] as const)('%s', (_, state, text, final, expected) => {
    expect(hear(state, text, final)).toEqual({ ...expected, sentOnPause: undefined });
  });

  it('ignores the echo of an utterance sent on a pause until newer speech clears it', () => {
    const paused = { ...listening, phase: 'thinking' as const, sentOnPause: 'book a table' };
    // Same words again, or up to 8 characters more, are the same utterance.
    expect(hear(paused, 'book a table', false)).toMatchObject({
      act: false,
      sentOnPause: 'book a table',
    });
    expect(hear(paused, 'book a table for 2', false)).toMatchObject({ act: false });
    // The final with the same words is ignored but ends the memory.
    expect(hear(paused, 'Book a table.', true)).toEqual({
      act: false,
      bargeIn: false,
      action: 'none',
      sentOnPause: undefined,
    });
    // Longer speech is new: it clears the memory and interrupts the answer.
    expect(hear(paused, 'book a table for two at eight', false)).toEqual({
      act: true,
      bargeIn: true,
      action: 'show',
      sentOnPause: undefined,
    });
  });

  it.each([
    ['listening', false, false, true],
    ['speaking', false, false, true],
    ['thinking', true, false, false],
    ['speaking', false, true, false],
    ['connecting', false, false, false],
    ['ended', false, false, false],
  ] as const)('hearing in %s, muted %s, echo guard %s: %s', (phase, muted, guard, open) => {
    expect(hearingOpen(phase, muted, guard)).toBe(open);
  });

  it.each([
    [undefined, 'hello', 'hello'],
    ['book a table', 'for two', 'book a table for two'],
    ['book a table', 'Book a table, for two', 'Book a table, for two'],
    ['क्या हाल है।', 'क्या हाल है? ठीक', 'क्या हाल है? ठीक'],
    ['Hi.', 'hi there', 'hi there'],
  ])('merges carried %j with %j', (carried, text, merged) => {
    expect(mergeUtterance(carried, text)).toBe(merged);
  });
});

describe('speech-to-text retries', () => {
  it('retries after 500, 1000 and 2000 ms and fails on the fourth quick close', () => {
    let retries = 0;
    const delays: number[] = [];
    for (;;) {
      const decision = afterClose(retries, 3000);
      if (decision.fail) {
        break;
      }
      delays.push(decision.delayMs);
      retries = decision.retries;
    }
    expect(delays).toEqual([500, 1000, 2000]);
  });

  it('starts counting again after the socket stayed open 10 seconds', () => {
    expect(afterClose(3, 10_000)).toEqual({ fail: false, delayMs: 500, retries: 1 });
    expect(afterClose(3, 9_999)).toEqual({ fail: true });
    expect(afterClose(0, 0)).toEqual({ fail: false, delayMs: 500, retries: 1 });
  });

  it.each([
    [410, { reason: 'limit' }],
    [503, { reason: 'error', message: UNAVAILABLE }],
    [404, { reason: 'error', message: CONNECTION_LOST }],
    [500, undefined],
    [0, undefined],
  ])('a fresh address refused with %i', (status, ending) => {
    expect(refreshFailure(new ApiError('X', 'x', status))).toEqual(ending);
  });
});

describe('failures', () => {
  it.each([
    [new ApiError('SOMETHING', 'x', 503), UNAVAILABLE],
    [new ApiError('Voice_Unavailable', 'x', 400), UNAVAILABLE],
    [new ApiError(NETWORK, 'x', 0), CONNECTION_LOST],
    [new ApiError('UNKNOWN', 'x', 500), COULD_NOT_START],
    [new Error('boom'), COULD_NOT_START],
  ])('a session that cannot start: %o', (error, message) => {
    expect(startFailure(error)).toBe(message);
  });

  it.each([
    [new ApiError('X', 'x', 410), { reason: 'limit' }],
    [new ApiError('VOICE_SESSION_EXPIRED', 'x', 400), { reason: 'limit' }],
    [new ApiError('voice_unavailable', 'x', 500), { reason: 'error', message: UNAVAILABLE }],
    [new ApiError('X', 'x', 500), undefined],
  ])('a failed synthesis: %o', (error, ending) => {
    expect(speakFailure(error)).toEqual(ending);
  });
});

describe('deadline and tick', () => {
  const now = Date.parse('2026-01-01T10:00:00Z');
  it.each([
    ['expires sooner than the maximum', '2026-01-01T10:02:00Z', 600, 120_000],
    ['the maximum is sooner', '2026-01-01T11:00:00Z', 600, 600_000],
    ['expiry already passed', '2026-01-01T09:00:00Z', 600, 600_000],
    ['expiry does not parse', 'soon', 300, 300_000],
  ])('%s', (_, expiresAt, max, length) => {
    expect(deadline(now, expiresAt, max) - now).toBe(length);
  });

  const base = {
    now,
    deadline: now + 120_000,
    phase: 'listening' as const,
    muted: false,
    chatDownSince: undefined,
    lastActivity: now,
  };
  it.each([
    ['counts down', base, { end: undefined, secondsLeft: 120 }],
    ['ends at the deadline', { ...base, now: base.deadline }, { end: 'limit' }],
    [
      'ends after 8 s without the chat socket',
      { ...base, chatDownSince: now - 8000 },
      { end: 'error', message: CONNECTION_LOST },
    ],
    [
      'keeps going 7 s without it',
      { ...base, chatDownSince: now - 7000 },
      { end: undefined, secondsLeft: 120 },
    ],
    ['ends a silent minute of listening', { ...base, lastActivity: now - 60_000 }, { end: 'user' }],
    [
      'not while muted',
      { ...base, muted: true, lastActivity: now - 60_000 },
      { end: undefined, secondsLeft: 120 },
    ],
    [
      'not while the bot answers',
      { ...base, phase: 'thinking' as const, lastActivity: now - 60_000 },
      { end: undefined, secondsLeft: 120 },
    ],
  ])('%s', (_, input, decision) => {
    expect(tick(input)).toEqual(decision);
  });

  it.each([
    [600, '10:00'],
    [61, '1:01'],
    [9, '0:09'],
    [-3, '0:00'],
  ])('shows %i seconds as %s', (seconds, text) => {
    expect(formatLeft(seconds)).toBe(text);
  });
});
