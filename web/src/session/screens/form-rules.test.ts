import { describe, expect, it } from 'vitest';
import {
  credentialsReady,
  newPasswordLine,
  resetReady,
  type CredentialsValues,
} from './form-rules.ts';

const TOO_LONG =
  'That password is too long. Use at most 72 characters, fewer with emoji or accented letters.';
const emoji = (n: number): string => '😀'.repeat(n);

describe('credentialsReady', () => {
  const good: CredentialsValues = {
    name: 'Ada',
    email: 'ada@example.com',
    password: 'correct horse',
  };
  it.each<[string, 'sign-up' | 'sign-in', Partial<CredentialsValues>, boolean]>([
    ['complete sign-up', 'sign-up', {}, true],
    ['blank name', 'sign-up', { name: '   ' }, false],
    ['name not needed to sign in', 'sign-in', { name: '' }, true],
    ['email with blanks around it', 'sign-up', { email: '  ada@example.com ' }, true],
    ['email without a dotted domain', 'sign-up', { email: 'ada@example' }, false],
    ['email with two at signs', 'sign-in', { email: 'a@b@example.com' }, false],
    ['email with a blank inside', 'sign-in', { email: 'ada lovelace@example.com' }, false],
    ['7-character password', 'sign-up', { password: '1234567' }, false],
    ['any password signs in', 'sign-in', { password: 'x' }, true],
    ['empty password', 'sign-in', { password: '' }, false],
    ['8 emoji (32 bytes)', 'sign-up', { password: emoji(8) }, true],
    ['19 emoji (76 bytes)', 'sign-up', { password: emoji(19) }, false],
    ['72 ASCII characters', 'sign-up', { password: 'a'.repeat(72) }, true],
    [
      '25 accented letters and 23 more (73 bytes)',
      'sign-up',
      { password: 'é'.repeat(25) + 'a'.repeat(23) },
      false,
    ],
  ])('%s', (_, mode, change, ready) => {
    expect(credentialsReady(mode, { ...good, ...change })).toBe(ready);
  });
});

describe('newPasswordLine', () => {
  it.each([
    ['', undefined, 'At least 8 characters.', false],
    [emoji(8), undefined, 'At least 8 characters.', false],
    [emoji(19), undefined, TOO_LONG, true],
    ['short', 'password-too-long' as const, TOO_LONG, true],
    ['short', 'invalid-input' as const, 'At least 8 characters.', false],
  ])('%j with problem %s says %j', (password, problem, text, error) => {
    expect(newPasswordLine(password, problem)).toEqual({ text, error });
  });
});

it.each([
  [true, 'new password', false, true],
  [false, 'new password', false, false],
  [true, 'short', false, false],
  [true, 'new password', true, false],
])(
  'reset with code filled %s, password %j, expired %s: ready %s',
  (filled, password, expired, ready) => {
    expect(resetReady(filled, password, expired)).toBe(ready);
  },
);
