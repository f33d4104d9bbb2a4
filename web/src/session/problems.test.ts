import { describe, expect, it } from 'vitest';
import { ApiError, networkError } from '../lib/api/errors.ts';
import { expiredCodeNotice } from './notices.ts';
import { problemKind, type ProblemKind } from './problems.ts';

const failure = (code: string, message = ''): ApiError => new ApiError(code, message, 400);

describe('problemKind', () => {
  it.each<[unknown, ProblemKind]>([
    [new Error('boom'), 'unknown'],
    [networkError(), 'network'],
    [failure('INVALID_REQUEST_BODY'), 'invalid-input'],
    [failure('UNAUTHORIZED', 'invalid email or password'), 'invalid-credentials'],
    [
      failure('TOO_MANY_REQUESTS', 'too many failed sign-ins; wait and try again'),
      'too-many-attempts',
    ],
    [failure('REGISTRATION_FAILED', 'an account with this email already exists'), 'account-exists'],
    [
      failure('REGISTRATION_FAILED', 'A verification code was ALREADY SENT to this email'),
      'code-already-sent',
    ],
    [failure('REGISTRATION_FAILED', 'password must be at most 72 bytes'), 'password-too-long'],
    [
      failure('RESEND_VERIFICATION_FAILED', 'failed to queue the verification email'),
      'email-not-sent',
    ],
    [failure('VERIFICATION_FAILED', 'invalid verification code'), 'invalid-code'],
    [failure('VERIFICATION_FAILED', 'the verification code has expired'), 'signup-expired'],
    [failure('VERIFICATION_FAILED', 'sign-up not found for this email'), 'signup-expired'],
    [failure('VERIFICATION_FAILED', 'something else'), 'unknown'],
    [failure('RESET_PASSWORD_FAILED', 'invalid reset code'), 'invalid-code'],
    [failure('RESET_PASSWORD_FAILED', 'the reset code has expired'), 'reset-expired'],
    [failure('RESET_PASSWORD_FAILED', 'reset code not found; request a new one'), 'reset-expired'],
    [failure('FORGOT_PASSWORD_FAILED', 'failed to queue the reset email'), 'email-not-sent'],
    // The reset table has no "already exists" row.
    [failure('FORGOT_PASSWORD_FAILED', 'already exists'), 'unknown'],
    [failure('CONFLICT', 'already exists'), 'unknown'],
  ])('%o gives %s', (error, kind) => {
    expect(problemKind(error)).toBe(kind);
  });

  it('names the code lifetime in whole minutes, at least one', () => {
    expect(expiredCodeNotice(600)).toBe('That code expired. Codes last 10 minutes.');
    expect(expiredCodeNotice(20)).toBe('That code expired. Codes last 1 minutes.');
  });
});
