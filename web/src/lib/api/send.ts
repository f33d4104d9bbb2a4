// The one place that knows whether a request travels through the desktop shell or the browser.
import { shellFetch } from '../../shell-bridge/http.ts';
import { isInsideShell } from '../../shell-bridge/inside-shell.ts';
import { API_BASE_URL } from './build-environment.ts';

/** How one request is made: the method, its headers, an optional JSON text and an abort signal. */
export interface SendOptions {
  readonly method: string;
  readonly headers: Readonly<Record<string, string>>;
  readonly body?: string | undefined;
  readonly signal?: AbortSignal | undefined;
}

/** Sends a request for an API path (query included) and answers the service's response. */
export type Send = (path: string, options: SendOptions) => Promise<Response>;

function requestInit(options: SendOptions): RequestInit {
  return {
    method: options.method,
    headers: options.headers,
    ...(options.body === undefined || options.body === '' ? {} : { body: options.body }),
    ...(options.signal === undefined ? {} : { signal: options.signal }),
  };
}

/**
 * Makes the transport for an API base URL. Inside the shell the request goes natively to the
 * absolute URL, free of the page's cross-origin rules; in a browser it goes to the page's own
 * origin, where the service serves the interface.
 */
export function createSend(apiUrl: string): Send {
  return (path, options) =>
    isInsideShell()
      ? shellFetch(apiUrl + path, requestInit(options))
      : fetch(path, requestInit(options));
}

/** The transport of this build. */
export const send: Send = createSend(API_BASE_URL);
