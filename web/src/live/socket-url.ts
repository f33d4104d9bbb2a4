// Where the chat socket lives. Inside the shell the build's environment names it; in a browser
// the page is served by the service itself, so the socket is on the page's own origin, the way
// REST requests go to relative paths there. An explicit socket override wins in both. Whether the
// page runs inside the shell is handed in, since this layer does not reach the shell itself.
import { buildEnvironment } from '../lib/api/build-environment.ts';
import { CHAT_SOCKET_PATH, socketUrlFor } from '../lib/api/environments.ts';

/** The chat socket URL for where the interface runs. */
export function chatSocketUrl(
  insideShell: boolean,
  pageOrigin: string = globalThis.location.origin,
  environmentUrl: string = buildEnvironment.wsUrl,
  override: string = import.meta.env.KORVI_WS_URL,
): string {
  if (insideShell || override.trim() !== '' || !/^https?:/.test(pageOrigin)) {
    return environmentUrl;
  }
  return socketUrlFor(pageOrigin) + CHAT_SOCKET_PATH;
}
