// The request function of the API client and the two callers built on it.
import { ApiError, networkError, unknownAnswerError } from './errors.ts';
import type { Send } from './send.ts';

/** How long a request may take, answer body included, before it counts as a network failure. */
export const REQUEST_TIMEOUT_MS = 30_000;

/** The media type every request accepts and every body is sent as. */
export const JSON_MEDIA_TYPE = 'application/json';

/** A query string as a map of names to values, sent in the map's order. */
export type Query = Readonly<Record<string, string>>;

/** The raw request's options: a body sent as JSON, a query and a bearer token. */
export interface CallOptions {
  readonly body?: unknown;
  readonly query?: Query | undefined;
  readonly token?: string | undefined;
}

/** Runs one request and answers the envelope's data, or throws ApiError. */
export type Call = (method: string, path: string, options?: CallOptions) => Promise<unknown>;

/** Where the authenticated caller takes its tokens from: the session's token provider. */
export interface TokenSource {
  /** A usable access token, renewed first when it is about to expire or when forced. */
  readonly accessToken: (force: boolean) => Promise<string>;
  /** Whether a session is still present, so a renewal may be worth trying. */
  readonly hasSession: () => boolean;
}

/** The caller that attaches the session's token, renewing and repeating once on a 401. */
export interface AuthedCaller {
  readonly get: (path: string, query?: Query) => Promise<unknown>;
  readonly post: (path: string, body?: unknown) => Promise<unknown>;
  readonly put: (path: string, body?: unknown) => Promise<unknown>;
  readonly patch: (path: string, body?: unknown) => Promise<unknown>;
  readonly delete: (path: string, body?: unknown) => Promise<unknown>;
}

/** The caller that never sends a token. */
export interface PublicCaller {
  readonly get: (path: string) => Promise<unknown>;
  readonly post: (path: string, body?: unknown) => Promise<unknown>;
}

/** A path with a query appended as a URL form, in the map's order. */
export function withQuery(path: string, query: Query | undefined): string {
  return query === undefined ? path : `${path}?${new URLSearchParams(query).toString()}`;
}

function requestHeaders(options: CallOptions): Record<string, string> {
  return {
    Accept: JSON_MEDIA_TYPE,
    ...(options.body === undefined ? {} : { 'Content-Type': JSON_MEDIA_TYPE }),
    ...(options.token === undefined ? {} : { Authorization: `Bearer ${options.token}` }),
  };
}

// A body that cannot be read or is not JSON counts as absent.
async function readJson(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
    return text === '' ? undefined : (JSON.parse(text) as unknown);
  } catch {
    return undefined;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function envelopeError(body: Record<string, unknown>, status: number): ApiError {
  const error = isRecord(body.error) ? body.error : {};
  const code = typeof error.code === 'string' ? error.code : '';
  const message = typeof error.message === 'string' ? error.message : '';
  return new ApiError(code, message, status);
}

/** Makes the raw request function over a transport. */
export function createCall(send: Send, timeoutMs: number = REQUEST_TIMEOUT_MS): Call {
  return async (method, path, options = {}) => {
    const controller = new AbortController();
    const timer = setTimeout(() => {
      controller.abort();
    }, timeoutMs);
    try {
      let response: Response;
      try {
        response = await send(withQuery(path, options.query), {
          method,
          headers: requestHeaders(options),
          body: options.body === undefined ? undefined : JSON.stringify(options.body),
          signal: controller.signal,
        });
      } catch {
        throw networkError();
      }
      const body = await readJson(response);
      // A body that made it past the deadline is not trusted: the caller was already told to wait.
      if (controller.signal.aborted) {
        throw networkError();
      }
      if (isRecord(body) && body.success === true) {
        return body.data;
      }
      if (isRecord(body) && body.success === false) {
        throw envelopeError(body, response.status);
      }
      throw unknownAnswerError(response.status);
    } finally {
      clearTimeout(timer);
    }
  };
}

/** Makes the authenticated caller: one renewal and one repeat on a 401 while a session lasts. */
export function createApi(call: Call, tokens: TokenSource): AuthedCaller {
  const run = async (method: string, path: string, options: CallOptions): Promise<unknown> => {
    const token = await tokens.accessToken(false);
    try {
      return await call(method, path, { ...options, token });
    } catch (error) {
      if (!(error instanceof ApiError) || error.status !== 401 || !tokens.hasSession()) {
        throw error;
      }
      const renewed = await tokens.accessToken(true);
      return call(method, path, { ...options, token: renewed });
    }
  };
  return {
    get: (path, query) => run('GET', path, { query }),
    post: (path, body) => run('POST', path, { body }),
    put: (path, body) => run('PUT', path, { body }),
    patch: (path, body) => run('PATCH', path, { body }),
    delete: (path, body) => run('DELETE', path, { body }),
  };
}

/** Makes the unauthenticated caller. */
export function createPublicApi(call: Call): PublicCaller {
  return {
    get: (path) => call('GET', path),
    post: (path, body) => call('POST', path, { body }),
  };
}
