// Account operations: sign-up, sign-in and resets without a token; the signed-in password change
// with one.
import { num, object, openObject, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api, publicApi } from './caller.ts';

/** The signed-in user as the service describes it. */
export interface WireUser {
  readonly id: string;
  readonly email: string;
  readonly created_at: string;
  readonly name?: string;
  readonly first_name?: string;
  readonly last_name?: string;
}

const wireUser: Decoder<WireUser> = object({
  id: str,
  email: str,
  created_at: str,
  name: optional(str),
  first_name: optional(str),
  last_name: optional(str),
});

/** The answer of every sign-in and of a renewal. */
export interface SignInAnswer {
  readonly access_token: string;
  readonly refresh_token: string;
  readonly expires_in: number;
  readonly user: WireUser;
  readonly [field: string]: unknown;
}

// The session keeps the whole answer, so fields beyond the tokens and the user travel with it.
const signInAnswer: Decoder<SignInAnswer> = openObject({
  access_token: str,
  refresh_token: str,
  expires_in: num,
  user: wireUser,
});

/** The answer of operations that mail a code: where it went and how long it lasts. */
export interface CodeSentAnswer {
  readonly email: string;
  readonly expires_in_seconds: number;
}

const codeSentAnswer: Decoder<CodeSentAnswer> = object({ email: str, expires_in_seconds: num });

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
  register: (body: RegisterBody) =>
    answer(codeSentAnswer, publicApi.post('/api/v1/auth/register', body)),
  /** Mails a new code, replacing the earlier one. */
  resendCode: (body: { readonly email: string }) =>
    answer(codeSentAnswer, publicApi.post('/api/v1/auth/resend-otp', body)),
  /** Confirms a sign-up with its code and signs in. */
  verifyCode: (body: VerifyBody) =>
    answer(signInAnswer, publicApi.post('/api/v1/auth/verify-otp', body)),
  /** Signs in with email and password. */
  login: (body: LoginBody) => answer(signInAnswer, publicApi.post('/api/v1/auth/login', body)),
  /** Mails a reset code. */
  forgotPassword: (body: { readonly email: string }) =>
    answer(codeSentAnswer, publicApi.post('/api/v1/auth/forgot-password', body)),
  /** Sets a new password with a reset code. */
  resetPassword: (body: ResetBody) => publicApi.post('/api/v1/auth/reset-password', body),
  /** Buys a new session with a refresh token. */
  refresh: (refreshToken: string) =>
    answer(signInAnswer, publicApi.post(REFRESH_PATH, { refresh_token: refreshToken })),
};

/** Account operations of a signed-in person, sent with their token. */
export const signedInAuthApi = {
  /**
   * Sets a new password with a reset code. The token tells the service to keep this session and
   * end every other one.
   */
  changePassword: (body: ResetBody) => api.post('/api/v1/auth/reset-password', body),
};
