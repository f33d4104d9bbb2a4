// The token provider: a fresh access token for every request and socket, renewing the session
// once for everyone who needs it at the same moment.
import type { SignInAnswer } from '../lib/api/auth.ts';
import { ApiError, signedOutError } from '../lib/api/errors.ts';
import type { SessionStore } from './store.ts';

/** Renewal starts when the access token has this little time left, in milliseconds. */
export const RENEW_BEFORE_MS = 30_000;

/** Answers an access token, renewing first when it is about to expire or when forced. */
export type AccessToken = (force: boolean) => Promise<string>;

/** Whether a failed renewal means the service will not renew this session at all. */
export function isRefusal(error: unknown): boolean {
  return (
    error instanceof ApiError &&
    (error.status === 401 ||
      error.code === 'INVALID_REFRESH_TOKEN' ||
      error.code === 'INVALID_REQUEST_BODY')
  );
}

/** Makes the token provider over a session store and the renewal request. */
export function createTokenProvider(
  store: SessionStore,
  refresh: (refreshToken: string) => Promise<SignInAnswer>,
  now: () => number = Date.now,
): AccessToken {
  const renewals = new Map<string, Promise<string>>();

  const renew = async (sent: string): Promise<string> => {
    try {
      const answer = await refresh(sent);
      // A sign-out or a newer sign-in while this was under way wins over its answer.
      if (store.get()?.refresh_token === sent) {
        store.save(answer);
      }
      return answer.access_token;
    } catch (error) {
      if (isRefusal(error) && store.get()?.refresh_token === sent) {
        store.end('expired');
      }
      throw error;
    }
  };

  return async (force) => {
    if (!store.loaded()) {
      await store.ready;
    }
    const session = store.get();
    if (session === undefined) {
      throw signedOutError();
    }
    if (!force && session.expires_at - now() > RENEW_BEFORE_MS) {
      return session.access_token;
    }
    const sent = session.refresh_token;
    const running = renewals.get(sent);
    if (running !== undefined) {
      return running;
    }
    const started = renew(sent).finally(() => {
      if (renewals.get(sent) === started) {
        renewals.delete(sent);
      }
    });
    renewals.set(sent, started);
    return started;
  };
}
