// Limits and checks the sign-in screens share. Character counts are UTF-16 code units, the way
// the page's text fields count them.

/** Fewest characters in a password. */
export const PASSWORD_MIN_CHARS = 8;
/** Most bytes a password may take in UTF-8; the service's hashing stops there. */
export const PASSWORD_MAX_BYTES = 72;
/** Most characters a password field accepts. */
export const PASSWORD_MAX_CHARS = 72;
/** Most characters in a name. */
export const NAME_MAX_CHARS = 100;
/** Characters in a code sent by email. */
export const CODE_LENGTH = 8;
/** Seconds before another code may be requested. */
export const RESEND_COOLDOWN_SECONDS = 30;
/** How much earlier than the service the code countdown runs out, in seconds. */
export const CODE_COUNTDOWN_MARGIN_SECONDS = 5;

/** Bytes the text takes in UTF-8. */
export function utf8ByteLength(text: string): number {
  let bytes = 0;
  for (const char of text) {
    const point = char.codePointAt(0) ?? 0;
    bytes += point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
  }
  return bytes;
}

/** Whether a password is over the byte limit. */
export function passwordTooLong(password: string): boolean {
  return utf8ByteLength(password) > PASSWORD_MAX_BYTES;
}

/** Whether a password meets both limits. */
export function passwordAcceptable(password: string): boolean {
  return password.length >= PASSWORD_MIN_CHARS && !passwordTooLong(password);
}

/** Whether an email looks deliverable: one at sign between parts, a dotted domain, no blanks. */
export function emailAcceptable(email: string): boolean {
  const trimmed = email.trim();
  if (/\s/.test(trimmed)) {
    return false;
  }
  const parts = trimmed.split('@');
  if (parts.length !== 2) {
    return false;
  }
  const [local = '', domain = ''] = parts;
  return local !== '' && /.\../.test(domain);
}

/** Typed or pasted text made into code characters: upper case, only A-Z and 0-9. */
export function codeCharacters(text: string): string {
  return text.toUpperCase().replace(/[^A-Z0-9]/g, '');
}

/** Whether a code is complete: exactly the code length of A-Z and 0-9. */
export function codeComplete(code: string): boolean {
  return code.length === CODE_LENGTH && /^[A-Z0-9]+$/.test(code);
}

/** Where the code countdown starts for a lifetime the service gave, never below zero. */
export function codeCountdownStart(expiresInSeconds: number): number {
  return Math.max(0, expiresInSeconds - CODE_COUNTDOWN_MARGIN_SECONDS);
}

/** Seconds as m:ss. */
export function formatCountdown(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/** Whole minutes of a code lifetime, at least one. */
export function codeLifetimeMinutes(expiresInSeconds: number): number {
  return Math.max(1, Math.round(expiresInSeconds / 60));
}
