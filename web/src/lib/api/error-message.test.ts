import { describe, expect, it } from 'vitest';
import { GENERIC_SENTENCE, errorMessage } from './error-message.ts';
import { ApiError } from './errors.ts';

const failure = (code: string, message = ''): ApiError => new ApiError(code, message, 400);

describe('errorMessage', () => {
  it.each<[string, unknown, string]>([
    ['not an ApiError', new Error('boom'), GENERIC_SENTENCE],
    ['a thrown text', 'boom', GENERIC_SENTENCE],
    ['an unlisted code', failure('TEAPOT', 'short and stout'), GENERIC_SENTENCE],
    ['UNKNOWN', failure('UNKNOWN', 'Request failed (502)'), GENERIC_SENTENCE],
    ['NETWORK', failure('NETWORK'), "Can't reach Korvi. Check your connection and try again."],
    [
      'UNAUTHORIZED',
      failure('UNAUTHORIZED', 'token expired'),
      'Your session ended. Sign in again.',
    ],
    [
      'a fixed sentence ignores the message',
      failure('AGENT_NOT_FOUND', 'gone'),
      "This bot isn't available anymore.",
    ],
    [
      'a server message gets a capital and a full stop',
      failure('CONFLICT', '  already a member '),
      'Already a member.',
    ],
    ['an exclamation mark is kept', failure('NOT_FOUND', 'no such bot!'), 'No such bot!'],
    ['a question mark is kept', failure('INVALID_SEATS', 'fewer than used?'), 'Fewer than used?'],
    ['a message of blanks', failure('FORBIDDEN', '   '), GENERIC_SENTENCE],
    [
      'a billing code shows its message',
      failure('NO_FREE_SEAT', 'buy a seat first'),
      'Buy a seat first.',
    ],
    [
      'INTERNAL_ERROR about the invite email, any case',
      failure('INTERNAL_ERROR', 'FAILED TO QUEUE THE INVITE EMAIL'),
      "We couldn't email the invite, so it wasn't sent. Try again in a moment.",
    ],
    ['INTERNAL_ERROR otherwise', failure('INTERNAL_ERROR', 'database is locked'), GENERIC_SENTENCE],
    ['a code named like an object property', failure('toString'), GENERIC_SENTENCE],
  ])('%s', (_case, error, sentence) => {
    expect(errorMessage(error)).toBe(sentence);
  });
});
