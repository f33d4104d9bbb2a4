// The page's one API client. The session layer sits above this one, so it hands its token
// provider down at start instead of being imported here.
import { createApi, createCall, createPublicApi, type TokenSource } from './client.ts';
import { signedOutError } from './errors.ts';
import { send } from './send.ts';

const NO_SESSION: TokenSource = {
  accessToken: () => Promise.reject(signedOutError()),
  hasSession: () => false,
};

let tokenSource: TokenSource = NO_SESSION;

/** Installs the session's token provider; called once by the session module when it loads. */
export function setTokenSource(source: TokenSource): void {
  tokenSource = source;
}

/** The raw request function over this build's transport. */
export const call = createCall(send);

/** The authenticated caller every `api` operation runs on. */
export const api = createApi(call, {
  accessToken: (force) => tokenSource.accessToken(force),
  hasSession: () => tokenSource.hasSession(),
});

/** The unauthenticated caller. */
export const publicApi = createPublicApi(call);

/** A fresh access token for the sockets, renewed first when needed or when forced. */
export function accessToken(force = false): Promise<string> {
  return tokenSource.accessToken(force);
}
