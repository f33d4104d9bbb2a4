import { describe, expect, it } from 'vitest';
import { activityState, attentionStatus, lastLine, nextActivityChange } from './activity.ts';
import { emptyRecord, type ChatMessage, type ConversationRecord } from './records.ts';

const T = 10_000_000;

function record(
  messages: ChatMessage[],
  extra: Partial<ConversationRecord> = {},
): ConversationRecord {
  return { ...emptyRecord('b'), historyLoaded: true, messages, ...extra };
}

const user: ChatMessage = { id: 'u', role: 'user', text: 'hi', sentAt: T };
const reply: ChatMessage = { id: 'r', role: 'assistant', text: 'hello', sentAt: T };
const running: ChatMessage = { id: 'p', role: 'assistant', text: '', pending: true, startedAt: T };

describe('activity state', () => {
  it.each([
    ['nothing loaded', { ...emptyRecord('b') }, 0, undefined],
    [
      'a permission request',
      record([
        user,
        { ...running, permission: { turnId: 't', callId: 'c', tool: 'x', name: 'X', choices: [] } },
      ]),
      0,
      'needs-you',
    ],
    ['reply text streaming', record([user, { ...running, text: 'Hel' }]), 0, 'talking'],
    [
      'reply text with a tool running',
      record([
        user,
        {
          ...running,
          text: 'Hel',
          tools: [{ callId: 'c', tool: 'x', name: 'X', label: 'x', status: 'running' }],
        },
      ]),
      0,
      'working',
    ],
    ['a placeholder waiting', record([user, running]), 0, 'working'],
    ['streaming without a pending reply', record([user], { streaming: true }), 0, 'working'],
    ['a reply finished 5 s ago', record([user, reply]), 5_000, 'done'],
    ['a reply finished 7 s ago', record([user, reply]), 7_000, 'ready'],
    ['a reply finished 3 min ago', record([user, reply]), 180_000, 'resting'],
    ['the person wrote last, 1 s ago', record([reply, { ...user, id: 'u2' }]), 1_000, 'ready'],
    ['an error a minute ago', record([user], { error: 'It broke.' }), 60_000, 'stuck'],
    ['an error 3 min ago', record([user], { error: 'It broke.' }), 180_000, 'resting'],
    ['loaded and empty, long ago', record([]), 0, 'resting'],
  ])('%s', (_name, conversation, age, expected) => {
    expect(activityState(conversation, T + age)).toBe(expected);
  });

  it('says when the state next changes by itself', () => {
    expect(nextActivityChange(record([user, reply]), T + 1_000)).toBe(T + 6_000);
    expect(nextActivityChange(record([user, reply]), T + 7_000)).toBe(T + 180_000);
    expect(nextActivityChange(record([user], { error: 'x' }), T)).toBe(T + 180_000);
    expect(nextActivityChange(record([user, running]), T)).toBeUndefined();
    expect(nextActivityChange(record([user, reply]), T + 200_000)).toBeUndefined();
  });
});

describe('last line', () => {
  it('takes the newest message with text and a time, its first trimmed line', () => {
    expect(
      lastLine(
        record([user, { ...reply, text: '\n  First line\nsecond' }, { ...running, text: '  ' }]),
      ),
    ).toEqual({ at: T, text: 'First line', fromPerson: false });
    expect(lastLine(record([user, running]))).toEqual({ at: T, text: 'hi', fromPerson: true });
    expect(lastLine(record([{ ...user, askedBy: { id: 'other' } }]))).toEqual({
      at: T,
      text: 'hi',
      fromPerson: false,
    });
    expect(lastLine(record([]))).toBeUndefined();
  });
});

describe('tray attention status', () => {
  it.each([
    [['ready', 'working', 'stuck'], 'needs-you'],
    [['needs-you'], 'needs-you'],
    [['done', 'working', undefined], 'working'],
    [['talking', 'done', 'resting', undefined], 'idle'],
    [[], 'idle'],
  ] as const)('%j gives %s', (states, expected) => {
    expect(attentionStatus(states)).toBe(expected);
  });
});
