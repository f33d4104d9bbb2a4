// What the sign-in and account screens do, as plain functions over the catalogue. Failures reach
// the caller as they are; sign-in screens classify them with problemKind, account screens show
// errorMessage.
import { authApi, type CodeSentAnswer } from '../lib/api/auth.ts';
import { userApi, type WireMe } from '../lib/api/me.ts';
import { problemKind } from './problems.ts';
import { sessionStore } from './session.ts';
import type { SessionStore } from './store.ts';

/** What starting a sign-up gave: where the code went, and whether an earlier sign-up was resumed. */
export interface SignUpResult {
  readonly sent: CodeSentAnswer;
  /** True when the address had already started signing up and a new code went out instead. */
  readonly resumed: boolean;
}

/** What a password reset ended in: signed in with the new password, or not. */
export interface ResetResult {
  readonly signedIn: boolean;
}

/** The sign-in and account actions, bound to a session store. */
export function createSessionActions(store: SessionStore) {
  const signIn = async (email: string, password: string): Promise<void> => {
    store.save(await authApi.login({ email: email.trim(), password }));
  };
  return {
    /** Starts a sign-up, resuming one already under way for the address. */
    signUp: async (name: string, email: string, password: string): Promise<SignUpResult> => {
      const address = email.trim();
      try {
        return {
          sent: await authApi.register({ name: name.trim(), email: address, password }),
          resumed: false,
        };
      } catch (error) {
        if (problemKind(error) !== 'code-already-sent') {
          throw error;
        }
        return { sent: await authApi.resendCode({ email: address }), resumed: true };
      }
    },
    /** Confirms a sign-up with its code; the person is then signed in. */
    verify: async (email: string, code: string): Promise<void> => {
      store.save(await authApi.verifyCode({ email, code }));
    },
    /** Mails a new sign-up code. */
    resendCode: (email: string): Promise<CodeSentAnswer> => authApi.resendCode({ email }),
    /** Signs in with email and password. */
    signIn,
    /** Mails a reset code. */
    forgotPassword: (email: string): Promise<CodeSentAnswer> =>
      authApi.forgotPassword({ email: email.trim() }),
    /** Sets a new password, then signs in with it; a failed sign-in is reported, not thrown. */
    resetPassword: async (
      email: string,
      code: string,
      newPassword: string,
    ): Promise<ResetResult> => {
      await authApi.resetPassword({ email, code, new_password: newPassword });
      try {
        await signIn(email, newPassword);
        return { signedIn: true };
      } catch {
        return { signedIn: false };
      }
    },
    /** Ends the session on this computer; nothing is sent to the service. */
    signOut: (): void => {
      store.end('signed-out');
    },
    /** Changes the person's name; answers the new profile. */
    updateProfile: (firstName: string, lastName: string): Promise<WireMe> =>
      userApi.updateProfile({ first_name: firstName, last_name: lastName }),
    /** Closes the account, checked by its password, and signs out. */
    deleteAccount: async (password: string): Promise<void> => {
      await userApi.deleteAccount({ password });
      store.end('signed-out');
    },
  };
}

/** The sign-in and account actions of the page's session. */
export const sessionActions = createSessionActions(sessionStore);
