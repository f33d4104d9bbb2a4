// What went wrong on a sign-in screen, as a kind the screens pick their sentence by.
import { ApiError } from '../lib/api/errors.ts';

/** The problems the sign-in screens tell apart. */
export type ProblemKind =
  | 'invalid-credentials'
  | 'account-exists'
  | 'code-already-sent'
  | 'invalid-input'
  | 'password-too-long'
  | 'invalid-code'
  | 'signup-expired'
  | 'reset-expired'
  | 'email-not-sent'
  | 'too-many-attempts'
  | 'network'
  | 'unknown';

/** The sentence shown for each problem. */
export const PROBLEM_SENTENCES: Readonly<Record<ProblemKind, string>> = {
  'invalid-credentials': "That email and password don't match an account.",
  'account-exists': "There's already an account for this email.",
  'code-already-sent': 'We already sent a code to this email. Enter it here, or send a new one.',
  'invalid-input': 'Check the details and try again.',
  'password-too-long':
    'That password is too long. Use at most 72 characters, fewer with emoji or accented letters.',
  'invalid-code': "That code doesn't match. Check the latest email and try again.",
  'signup-expired': "This sign-up timed out. Start again and we'll send a new code.",
  'reset-expired': 'That code expired. Send a new one and use it within a few minutes.',
  'email-not-sent': "We couldn't send the email just now. Try again in a moment.",
  'too-many-attempts': 'Too many tries for now. Wait a minute, then try again.',
  network: "Can't reach Korvi. Check your connection and try again.",
  unknown: 'Something went wrong on our side. Try again in a moment.',
};

type MessageTable = readonly (readonly [readonly string[], ProblemKind])[];

// First match wins, so the specific phrases come before "expired" and "not found".
const SIGN_UP_TABLE: MessageTable = [
  [['failed to queue'], 'email-not-sent'],
  [['already exists'], 'account-exists'],
  [['already sent'], 'code-already-sent'],
  [['invalid verification code'], 'invalid-code'],
  [['72 bytes'], 'password-too-long'],
  [['expired', 'not found'], 'signup-expired'],
];

const RESET_TABLE: MessageTable = [
  [['failed to queue'], 'email-not-sent'],
  [['invalid reset code'], 'invalid-code'],
  [['72 bytes'], 'password-too-long'],
  [['expired', 'not found'], 'reset-expired'],
];

const SIGN_UP_CODES = new Set([
  'REGISTRATION_FAILED',
  'VERIFICATION_FAILED',
  'RESEND_VERIFICATION_FAILED',
]);
const RESET_CODES = new Set(['FORGOT_PASSWORD_FAILED', 'RESET_PASSWORD_FAILED']);

function firstMatch(table: MessageTable, message: string): ProblemKind {
  const lower = message.toLowerCase();
  const row = table.find(([phrases]) => phrases.some((phrase) => lower.includes(phrase)));
  return row === undefined ? 'unknown' : row[1];
}

/** Classifies a failed sign-in operation into the problem the screen shows. */
export function problemKind(error: unknown): ProblemKind {
  if (!(error instanceof ApiError)) {
    return 'unknown';
  }
  switch (error.code) {
    case 'NETWORK':
      return 'network';
    case 'INVALID_REQUEST_BODY':
      return 'invalid-input';
    case 'UNAUTHORIZED':
      return 'invalid-credentials';
    // Repeated failures, or a burst of sign-ins the service is still checking, are slowed down.
    case 'TOO_MANY_REQUESTS':
      return 'too-many-attempts';
    default:
      if (SIGN_UP_CODES.has(error.code)) {
        return firstMatch(SIGN_UP_TABLE, error.message);
      }
      return RESET_CODES.has(error.code) ? firstMatch(RESET_TABLE, error.message) : 'unknown';
  }
}
