// The page's session and token provider, wired to local storage, the cache and the API client.
import { authApi } from '../lib/api/auth.ts';
import { setTokenSource } from '../lib/api/caller.ts';
import { pageCache } from '../state/cache.ts';
import { localStore } from '../state/storage.ts';
import { runSessionResets } from './resets.ts';
import { createSessionStore, type SessionStore } from './store.ts';
import { createTokenProvider, type AccessToken } from './token.ts';

/** The page's one session store. */
export const sessionStore: SessionStore = createSessionStore({
  storage: localStore,
  reset: () => {
    runSessionResets();
    pageCache.clear();
  },
});

/** The page's token provider, for the API client and every socket. */
export const accessToken: AccessToken = createTokenProvider(sessionStore, authApi.refresh);

setTokenSource({ accessToken, hasSession: () => sessionStore.get() !== undefined });
