import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../conversations/hub/records.ts';
import { messageAtRunStart } from './find-run.ts';

const MINUTE = 60_000;

function message(id: string, sentAt?: number, startedAt?: number): ChatMessage {
  return { id, role: 'assistant', text: id, sentAt, startedAt };
}

describe('messageAtRunStart', () => {
  const start = 1_000 * MINUTE;
  const messages = [
    message('old', start - 30 * MINUTE),
    message('before', start - 2 * MINUTE),
    message('streaming', undefined, start + MINUTE),
    message('untimed'),
    message('later', start + 9 * MINUTE),
  ];

  it.each([
    ['the closest message, by its start time while it streams', start, 'streaming'],
    ['a message exactly ten minutes away', start - 20 * MINUTE, 'old'],
    ['nothing further than ten minutes away', start + 20 * MINUTE, undefined],
    ['the earlier of two equally close', start - 2 * MINUTE + MINUTE + MINUTE / 2, 'before'],
  ])('finds %s', (_, at, expected) => {
    expect(messageAtRunStart(messages, at)).toBe(expected);
  });
});
