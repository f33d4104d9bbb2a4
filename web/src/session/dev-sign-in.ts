// Development builds may sign in by themselves, so a developer lands in a workspace at once.
import type { LoginBody, SignInAnswer } from '../lib/api/auth.ts';
import type { SessionStore } from './store.ts';

/** What the failure log line starts with. */
export const DEV_SIGN_IN_FAILED = '[dev sign-in] failed, showing the sign-in screen instead:';

/** The development identity, if this build carries one. */
export type DevIdentity = LoginBody;

/**
 * The identity a development build was given through VITE_KORVI_DEV_EMAIL and
 * VITE_KORVI_DEV_PASSWORD (for example in .env.development.local, which is not committed).
 * Production builds carry none: the check on DEV lets the bundler drop the settings.
 */
export function configuredDevIdentity(): DevIdentity | undefined {
  if (!import.meta.env.DEV) {
    return undefined;
  }
  const env = import.meta.env as Record<string, unknown>;
  const email = env.VITE_KORVI_DEV_EMAIL;
  const password = env.VITE_KORVI_DEV_PASSWORD;
  return typeof email === 'string' && email !== '' && typeof password === 'string'
    ? { email, password }
    : undefined;
}

/**
 * Signs in once with the development identity when there is one and nobody is signed in.
 * Answers whether it signed in; a failure is logged and the ordinary screens follow.
 */
export async function runDevSignIn(
  store: SessionStore,
  identity: DevIdentity | undefined,
  login: (body: LoginBody) => Promise<SignInAnswer>,
): Promise<boolean> {
  await store.ready;
  if (identity === undefined || store.get() !== undefined) {
    return false;
  }
  try {
    store.save(await login(identity));
    return true;
  } catch (error) {
    console.warn(DEV_SIGN_IN_FAILED, error);
    return false;
  }
}
