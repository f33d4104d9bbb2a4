// The page's one API client. The session layer and the shell bridge sit above this one, so they
// hand the token provider and the transport down at start instead of being imported here.
import { createApi, createCall, createPublicApi, type TokenSource } from './client.ts';
import { signedOutError } from './errors.ts';
import { browserSend, type Send } from './send.ts';

const NO_SESSION: TokenSource = {
  accessToken: () => Promise.reject(signedOutError()),
  hasSession: () => false,
};

let tokenSource: TokenSource = NO_SESSION;

/** Installs the session's token provider; called once by the session module when it loads. */
export function setTokenSource(source: TokenSource): void {
  tokenSource = source;
}

// Until the page's entry hands in the transport of its build, requests go to the page's origin.
let transport: Send = browserSend;

/** Installs the transport of this build; called once by the page's entry before it draws. */
export function setTransport(next: Send): void {
  transport = next;
}

/** The raw request function over this build's transport. */
export const call = createCall((path, options) => transport(path, options));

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
