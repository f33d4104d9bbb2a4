// How a request reaches the service, as the API client sees it. The road itself (the desktop
// shell's native requests or the browser's fetch) is chosen above this layer and handed in.

/** How one request is made: the method, its headers, an optional JSON text and an abort signal. */
export interface SendOptions {
  readonly method: string;
  readonly headers: Readonly<Record<string, string>>;
  readonly body?: string | undefined;
  readonly signal?: AbortSignal | undefined;
}

/** Sends a request for an API path (query included) and answers the service's response. */
export type Send = (path: string, options: SendOptions) => Promise<Response>;

/** The options of a request as the browser's fetch takes them. */
export function requestInit(options: SendOptions): RequestInit {
  return {
    method: options.method,
    headers: options.headers,
    ...(options.body === undefined || options.body === '' ? {} : { body: options.body }),
    ...(options.signal === undefined ? {} : { signal: options.signal }),
  };
}

/** Sends to the page's own origin, where the service serves the interface to a browser. */
export const browserSend: Send = (path, options) => fetch(path, requestInit(options));
