import { describe, expect, it, vi } from 'vitest';
import type { SignInAnswer } from '../lib/api/auth.ts';
import { ApiError, networkError } from '../lib/api/errors.ts';
import { createSessionStore, SESSION_KEY } from './store.ts';
import { memoryStorage, signInAnswer } from './testing.ts';
import { createTokenProvider } from './token.ts';

const NOW = 1_700_000_000_000;

function setup(stored?: object) {
  const storage = memoryStorage(
    stored === undefined ? {} : { [SESSION_KEY]: JSON.stringify(stored) },
  );
  const store = createSessionStore({ storage, reset: () => undefined, now: () => NOW });
  let next: () => Promise<SignInAnswer> = () => Promise.resolve(signInAnswer('renewed'));
  const refresh = vi.fn<(token: string) => Promise<SignInAnswer>>(() => next());
  const accessToken = createTokenProvider(store, refresh, () => NOW);
  return {
    store,
    storage,
    refresh,
    accessToken,
    answerWith: (answer: () => Promise<SignInAnswer>) => {
      next = answer;
    },
  };
}

const session = (expiresAt: number | undefined) => ({
  ...signInAnswer('first'),
  ...(expiresAt === undefined ? {} : { expires_at: expiresAt }),
});

describe('accessToken', () => {
  it('throws UNAUTHORIZED without a session', async () => {
    await expect(setup().accessToken(false)).rejects.toMatchObject({
      code: 'UNAUTHORIZED',
      message: "You're signed out.",
      status: 401,
    });
  });

  it.each<[string, number | undefined, boolean, string]>([
    ['31 s left: used as it is', NOW + 31_000, false, 'access-first'],
    ['29 s left: renewed', NOW + 29_000, false, 'access-renewed'],
    ['a stored record without expires_at: renewed', undefined, false, 'access-renewed'],
    ['forced: renewed however long it has', NOW + 3_600_000, true, 'access-renewed'],
  ])('%s', async (_case, expiresAt, force, token) => {
    const { accessToken, store } = setup(session(expiresAt));
    await expect(accessToken(force)).resolves.toBe(token);
    expect(store.get()?.access_token).toBe(token);
  });

  it('stores the renewal with its new expiry and sends the refresh token', async () => {
    const { accessToken, store, refresh, storage } = setup(session(0));
    await accessToken(false);
    expect(refresh).toHaveBeenCalledWith('refresh-first');
    expect(store.get()?.expires_at).toBe(NOW + 900_000);
    expect(JSON.parse(storage.map.get(SESSION_KEY) ?? '')).toMatchObject({
      refresh_token: 'refresh-renewed',
    });
  });

  it('shares one renewal between requests that need it together', async () => {
    const { accessToken, refresh } = setup(session(NOW + 1_000));
    const tokens = await Promise.all([accessToken(false), accessToken(false), accessToken(true)]);
    expect(tokens).toEqual(['access-renewed', 'access-renewed', 'access-renewed']);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it.each<[string, ApiError]>([
    ['a 401', new ApiError('UNAUTHORIZED', 'no', 401)],
    ['INVALID_REFRESH_TOKEN', new ApiError('INVALID_REFRESH_TOKEN', 'spent', 400)],
    ['INVALID_REQUEST_BODY', new ApiError('INVALID_REQUEST_BODY', 'bad', 400)],
  ])(
    'a refusal by %s ends the session as expired and reaches the caller',
    async (_case, refusal) => {
      const { accessToken, store, answerWith, storage } = setup(session(0));
      answerWith(() => Promise.reject(refusal));
      await expect(accessToken(false)).rejects.toBe(refusal);
      expect(store.get()).toBeUndefined();
      expect(store.getEnd()).toBe('expired');
      expect(storage.map.has(SESSION_KEY)).toBe(false);
    },
  );

  it.each<[string, Error]>([
    ['a network failure', networkError()],
    ['a server error', new ApiError('INTERNAL_ERROR', 'db', 500)],
  ])('%s leaves the session in place', async (_case, failure: Error) => {
    const { accessToken, store, answerWith } = setup(session(0));
    answerWith(() => Promise.reject(failure));
    await expect(accessToken(false)).rejects.toBe(failure);
    expect(store.get()?.refresh_token).toBe('refresh-first');
    expect(store.getEnd()).toBeUndefined();
  });

  it('a renewal that settles after a sign-out neither restores nor ends anything', async () => {
    const { accessToken, store, answerWith } = setup(session(0));
    let settle: (answer: SignInAnswer) => void = () => undefined;
    answerWith(() => new Promise((resolve) => (settle = resolve)));
    const pending = accessToken(false);
    await Promise.resolve();
    store.end('signed-out');
    settle(signInAnswer('late'));
    await expect(pending).resolves.toBe('access-late');
    expect(store.get()).toBeUndefined();
    expect(store.getEnd()).toBe('signed-out');
  });

  it('a refusal that arrives after a new sign-in does not end the new session', async () => {
    const { accessToken, store, answerWith } = setup(session(0));
    let refuse: (error: unknown) => void = () => undefined;
    answerWith(() => new Promise((_resolve, reject) => (refuse = reject)));
    const pending = accessToken(false);
    await Promise.resolve();
    store.save(signInAnswer('second'));
    refuse(new ApiError('INVALID_REFRESH_TOKEN', 'spent', 401));
    await expect(pending).rejects.toBeInstanceOf(ApiError);
    expect(store.get()?.refresh_token).toBe('refresh-second');
  });
});
