// The one place that knows whether a request travels through the desktop shell or the browser.
import { API_BASE_URL } from '../lib/api/build-environment.ts';
import { browserSend, requestInit, type Send } from '../lib/api/send.ts';
import { shellFetch } from './http.ts';
import { isInsideShell } from './inside-shell.ts';

/**
 * Makes the transport for an API base URL. Inside the shell the request goes natively to the
 * absolute URL, free of the page's cross-origin rules; in a browser it goes to the page's own
 * origin, where the service serves the interface.
 */
export function createSend(apiUrl: string): Send {
  return (path, options) =>
    isInsideShell() ? shellFetch(apiUrl + path, requestInit(options)) : browserSend(path, options);
}

/** The transport of this build. */
export const send: Send = createSend(API_BASE_URL);
