// When the sign-in screens let the person go on, and what they say under the password field.
import { PROBLEM_SENTENCES, type ProblemKind } from '../problems.ts';
import {
  PASSWORD_MIN_CHARS,
  emailAcceptable,
  passwordAcceptable,
  passwordTooLong,
} from '../rules.ts';

/** Whether the credentials screen creates an account or signs in. */
export type CredentialsMode = 'sign-up' | 'sign-in';

/** What the credentials screen holds. */
export interface CredentialsValues {
  readonly name: string;
  readonly email: string;
  readonly password: string;
}

/** The line under a new password: the minimum as a hint, or the too-long sentence as an error. */
export interface PasswordLine {
  readonly text: string;
  readonly error: boolean;
}

/** The hint under a password that is being chosen. */
export const PASSWORD_HINT = `At least ${PASSWORD_MIN_CHARS} characters.`;

/** Whether "Continue" or "Sign in" may run for these values. */
export function credentialsReady(mode: CredentialsMode, values: CredentialsValues): boolean {
  if (!emailAcceptable(values.email)) {
    return false;
  }
  return mode === 'sign-in'
    ? values.password !== ''
    : values.name.trim() !== '' && passwordAcceptable(values.password);
}

/** The line under a password being chosen; a too-long answer from the service counts too. */
export function newPasswordLine(password: string, problem: ProblemKind | undefined): PasswordLine {
  if (passwordTooLong(password) || problem === 'password-too-long') {
    return { text: PROBLEM_SENTENCES['password-too-long'], error: true };
  }
  return { text: PASSWORD_HINT, error: false };
}

/** Whether the reset screen may submit. */
export function resetReady(codeFilled: boolean, password: string, expired: boolean): boolean {
  return codeFilled && passwordAcceptable(password) && !expired;
}

/** Whether the forgot screen may send a code. */
export function forgotReady(email: string): boolean {
  return emailAcceptable(email);
}
