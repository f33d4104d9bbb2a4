// The sign-in actions over the page's real session, client and cache, with fetch scripted.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pageCache } from '../state/cache.ts';
import { sessionActions } from './actions.ts';
import { runDevSignIn, DEV_SIGN_IN_FAILED } from './dev-sign-in.ts';
import { onSessionReset } from './resets.ts';
import { sessionStore } from './session.ts';
import { signInAnswer } from './testing.ts';

type Answer = readonly [status: number, body: unknown];
let answers: Record<string, Answer[]> = {};
let requested: string[] = [];

const ok = (data: unknown): Answer => [200, { success: true, data }];
const fail = (status: number, code: string, message: string): Answer => [
  status,
  { success: false, error: { code, message } },
];
const codeSent = { email: 'ada@korvi.app', expires_in_seconds: 600 };

beforeEach(() => {
  answers = {};
  requested = [];
  vi.stubGlobal('fetch', (path: string, init: RequestInit) => {
    requested.push(
      `${init.method ?? 'GET'} ${path} ${typeof init.body === 'string' ? init.body : ''}`,
    );
    const [status, body] = answers[path]?.shift() ?? [404, null];
    return Promise.resolve(new Response(JSON.stringify(body), { status }));
  });
});

afterEach(() => {
  sessionActions.signOut();
  localStorage.clear();
});

describe('sign-in actions', () => {
  it('a sign-up already under way resends the code and says it resumed', async () => {
    answers['/api/v1/auth/register'] = [
      fail(409, 'REGISTRATION_FAILED', 'a verification code was already sent to this email'),
    ];
    answers['/api/v1/auth/resend-otp'] = [ok(codeSent)];
    await expect(sessionActions.signUp(' Ada ', ' ada@korvi.app ', 'secret-pass')).resolves.toEqual(
      {
        sent: codeSent,
        resumed: true,
      },
    );
    expect(requested).toEqual([
      'POST /api/v1/auth/register {"name":"Ada","email":"ada@korvi.app","password":"secret-pass"}',
      'POST /api/v1/auth/resend-otp {"email":"ada@korvi.app"}',
    ]);
  });

  it('any other sign-up failure reaches the screen', async () => {
    answers['/api/v1/auth/register'] = [
      fail(409, 'REGISTRATION_FAILED', 'an account with this email already exists'),
    ];
    await expect(
      sessionActions.signUp('Ada', 'ada@korvi.app', 'secret-pass'),
    ).rejects.toMatchObject({
      code: 'REGISTRATION_FAILED',
    });
    expect(requested).toHaveLength(1);
  });

  it('a reset whose sign-in fails leaves the person signed out', async () => {
    answers['/api/v1/auth/reset-password'] = [ok({ email: 'ada@korvi.app' })];
    answers['/api/v1/auth/login'] = [fail(401, 'UNAUTHORIZED', 'invalid email or password')];
    await expect(
      sessionActions.resetPassword('ada@korvi.app', 'AB12CD34', 'new-secret'),
    ).resolves.toEqual({ signedIn: false });
    expect(sessionStore.get()).toBeUndefined();
  });

  it('a reset signs in with the new password', async () => {
    answers['/api/v1/auth/reset-password'] = [ok({ email: 'ada@korvi.app' })];
    answers['/api/v1/auth/login'] = [ok(signInAnswer('ada'))];
    await expect(
      sessionActions.resetPassword('ada@korvi.app', 'AB12CD34', 'new-secret'),
    ).resolves.toEqual({ signedIn: true });
    expect(sessionStore.get()?.user.id).toBe('user-ada');
    expect(JSON.parse(localStorage.getItem('korvi.session') ?? '{}')).toMatchObject({
      access_token: 'access-ada',
    });
  });

  it("signing out clears every cache and socket, so the next person sees none of the first one's", async () => {
    const socketReset = vi.fn();
    const stop = onSessionReset(socketReset);
    answers['/api/v1/auth/login'] = [ok(signInAnswer('ada')), ok(signInAnswer('bob'))];
    await sessionActions.signIn(' ada@korvi.app ', 'pw-ada-123');
    pageCache.write('workspaces:user-ada', [{ id: 'o1' }], true);
    socketReset.mockClear();

    sessionActions.signOut();
    expect(sessionStore.getEnd()).toBe('signed-out');
    expect(socketReset).toHaveBeenCalledTimes(1);
    expect(Object.keys(localStorage).filter((key) => key.startsWith('korvi.cache:'))).toEqual([]);
    expect(localStorage.getItem('korvi.session')).toBeNull();

    await sessionActions.signIn('bob@korvi.app', 'pw-bob-123');
    expect(pageCache.read('workspaces:user-ada', true)).toBeUndefined();
    stop();
  });

  it('deleting the account signs out only when the service agreed', async () => {
    answers['/api/v1/auth/login'] = [ok(signInAnswer('ada'))];
    answers['/api/v1/me/delete'] = [
      fail(403, 'FORBIDDEN', 'wrong password'),
      ok({ deleted: true }),
    ];
    await sessionActions.signIn('ada@korvi.app', 'pw-ada-123');
    await expect(sessionActions.deleteAccount('nope')).rejects.toMatchObject({ code: 'FORBIDDEN' });
    expect(sessionStore.get()).toBeDefined();
    await sessionActions.deleteAccount('pw-ada-123');
    expect(sessionStore.get()).toBeUndefined();
    expect(sessionStore.getEnd()).toBe('signed-out');
    expect(requested.at(-1)).toBe('POST /api/v1/me/delete {"password":"pw-ada-123"}');
  });
});

describe('development sign-in', () => {
  const identity = { email: 'dev@korvi.app', password: 'dev-password' };

  it('signs in once when nobody is signed in', async () => {
    const login = vi.fn(() => Promise.resolve(signInAnswer('dev')));
    await expect(runDevSignIn(sessionStore, identity, login)).resolves.toBe(true);
    await expect(runDevSignIn(sessionStore, identity, login)).resolves.toBe(false);
    expect(login).toHaveBeenCalledTimes(1);
  });

  it('logs a failure and leaves the ordinary screens to follow', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failure = new Error('refused');
    await expect(runDevSignIn(sessionStore, identity, () => Promise.reject(failure))).resolves.toBe(
      false,
    );
    expect(warn).toHaveBeenCalledWith(DEV_SIGN_IN_FAILED, failure);
    expect(sessionStore.get()).toBeUndefined();
  });

  it('does nothing without an identity', async () => {
    const login = vi.fn(() => Promise.resolve(signInAnswer('dev')));
    await expect(runDevSignIn(sessionStore, undefined, login)).resolves.toBe(false);
    expect(login).not.toHaveBeenCalled();
  });
});
