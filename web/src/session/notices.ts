// Fixed notices of the sign-in screens.
import { codeLifetimeMinutes } from './rules.ts';

/** Shown on the sign-in screen after the service refused to renew the session. */
export const EXPIRED_SESSION_NOTICE =
  'Your session ended. Sign in again to pick up where you left off.';

/** Shown on the code screen when a sign-up already under way was picked up again. */
export const RESUMED_SIGN_UP_NOTICE =
  "You'd already started signing up with this email, so we sent a new code. Your password is the one you chose then.";

/** Shown on the sign-in screen when the sign-in after a password reset failed. */
export const PASSWORD_RESET_NOTICE = 'Your password is reset. Sign in with the new one.';

/** Shown after a new code was sent because the old one ran out. */
export const CODE_RESENT_AFTER_EXPIRY_NOTICE = 'That code expired, so we sent you a new one.';

/** Shown after a new code was sent. */
export const CODE_RESENT_NOTICE = 'We sent you a new code.';

/** Shown when a code ran out, naming how long codes last. */
export function expiredCodeNotice(expiresInSeconds: number): string {
  return `That code expired. Codes last ${codeLifetimeMinutes(expiresInSeconds)} minutes.`;
}
