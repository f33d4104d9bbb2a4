// Where the computer's sockets and raw file transfers go. The status names the computer service's
// own base when it has one; otherwise they go where the page's requests go: the build's API base
// inside the shell, and the page's own origin in a browser, where the service serves the page.
import { accessToken } from '../lib/api/caller.ts';
import { API_BASE_URL } from '../lib/api/build-environment.ts';
import { shellFetch } from '../shell-bridge/http.ts';
import { isInsideShell } from '../shell-bridge/inside-shell.ts';

let remembered: string | undefined;

/** Replaces the remembered computer base with a status answer's (none when it names none). */
export function rememberComputerBase(socketUrl: string | undefined): void {
  remembered = socketUrl?.replace(/\/+$/, '');
}

/** The remembered computer base. */
export const computerBase = (): string | undefined => remembered;

/** The base the page's own requests use. */
export function pageApiBase(): string {
  return isInsideShell() ? API_BASE_URL : globalThis.location.origin;
}

/** The WebSocket base: the computer base, else the API base, with "http" made "ws". */
export function socketBase(base: string | undefined, apiBase: string): string {
  return (base ?? apiBase).replace(/^http/, 'ws');
}

/** A socket URL for a path, carrying the access token as a query parameter. */
export function socketUrl(base: string, path: string, token: string): string {
  const joiner = path.includes('?') ? '&' : '?';
  return `${base}${path}${joiner}access_token=${encodeURIComponent(token)}`;
}

/** The full socket URL for a path of the computer service, with a fresh access token. */
export async function computerSocketUrl(path: string): Promise<string> {
  const token = await accessToken();
  return socketUrl(socketBase(remembered, pageApiBase()), path, token);
}

/**
 * A raw file transfer: to the computer base when one is remembered, else along the page's own
 * road. Inside the shell it goes through the shell, which the page's cross-origin rules do not bind.
 */
export async function rawFetch(path: string, init: RequestInit): Promise<Response> {
  const token = await accessToken();
  const headers = new Headers(init.headers);
  headers.set('Authorization', `Bearer ${token}`);
  const withToken: RequestInit = { ...init, headers };
  if (isInsideShell()) {
    return shellFetch((remembered ?? API_BASE_URL) + path, withToken);
  }
  return fetch((remembered ?? '') + path, withToken);
}
