// Helpers for session tests: a storage in memory and sign-in answers.
import type { SignInAnswer } from '../lib/api/auth.ts';

export { memoryStorage } from '../state/testing.ts';

/** A sign-in answer whose tokens carry the given label. */
export function signInAnswer(label: string, expiresIn = 900): SignInAnswer {
  return {
    access_token: `access-${label}`,
    refresh_token: `refresh-${label}`,
    expires_in: expiresIn,
    token_type: 'Bearer',
    user: { id: `user-${label}`, email: `${label}@korvi.test`, created_at: '2025-01-01T00:00:00Z' },
  };
}
