// Account operations, all sent without a token.
import { publicApi } from './caller.ts';

/** The signed-in user as the service describes it. */
export interface WireUser {
  readonly id: string;
  readonly email: string;
  readonly created_at: string;
  readonly name?: string;
  readonly first_name?: string;
  readonly last_name?: string;
}

/** The answer of every sign-in and of a renewal. */
export interface SignInAnswer {
  readonly access_token: string;
  readonly refresh_token: string;
  readonly expires_in: number;
  readonly user: WireUser;
  readonly [field: string]: unknown;
}

/** The answer of operations that mail a code: where it went and how long it lasts. */
export interface CodeSentAnswer {
  readonly email: string;
  readonly expires_in_seconds: number;
}

/** Body of `register`. */
export interface RegisterBody {
  readonly name: string;
  readonly email: string;
  readonly password: string;
}

/** Body of `verifyCode`. */
export interface VerifyBody {
  readonly email: string;
  readonly code: string;
}

/** Body of `login`. */
export interface LoginBody {
  readonly email: string;
  readonly password: string;
}

/** Body of `resetPassword`. */
export interface ResetBody {
  readonly email: string;
  readonly code: string;
  readonly new_password: string;
}

/** Path of the session renewal. */
export const REFRESH_PATH = '/api/v1/auth/refresh';

/** Sign-up, sign-in, codes and password resets. */
export const authApi = {
  /** Starts a sign-up; a code goes to the address. */
  register: async (body: RegisterBody) =>
    (await publicApi.post('/api/v1/auth/register', body)) as CodeSentAnswer,
  /** Mails a new code, replacing the earlier one. */
  resendCode: async (body: { readonly email: string }) =>
    (await publicApi.post('/api/v1/auth/resend-otp', body)) as CodeSentAnswer,
  /** Confirms a sign-up with its code and signs in. */
  verifyCode: async (body: VerifyBody) =>
    (await publicApi.post('/api/v1/auth/verify-otp', body)) as SignInAnswer,
  /** Signs in with email and password. */
  login: async (body: LoginBody) =>
    (await publicApi.post('/api/v1/auth/login', body)) as SignInAnswer,
  /** Mails a reset code. */
  forgotPassword: async (body: { readonly email: string }) =>
    (await publicApi.post('/api/v1/auth/forgot-password', body)) as CodeSentAnswer,
  /** Sets a new password with a reset code. */
  resetPassword: (body: ResetBody) => publicApi.post('/api/v1/auth/reset-password', body),
  /** Buys a new session with a refresh token. */
  refresh: async (refreshToken: string) =>
    (await publicApi.post(REFRESH_PATH, { refresh_token: refreshToken })) as SignInAnswer,
};
