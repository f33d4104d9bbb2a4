// The page's live connections, one per socket URL, and following a workspace through the page's
// own. Whether the page runs inside the desktop shell decides its socket URL, and this layer does
// not reach the shell, so the page hands the URL in once as it loads; until then the answer for a
// plain browser is used. Tokens come from the API client's token source, which the session sets.
import { accessToken } from '../lib/api/caller.ts';
import { createConnection, type LiveConnection, type TokenSource } from './connection.ts';
import type { WorkspaceFollower } from './following.ts';
import { chatSocketUrl } from './socket-url.ts';

const connections = new Map<string, LiveConnection>();

let pageSocketUrl: () => string = () => chatSocketUrl(false);

const sessionToken: TokenSource = () => accessToken(false);

/** Sets where the page's own socket lives; called once as the page loads. */
export function setPageSocketUrl(source: () => string): void {
  pageSocketUrl = source;
}

/** The connection of a socket URL (the page's own by default), made on first use. */
export function pageConnection(
  url: string = pageSocketUrl(),
  tokenSource: TokenSource = sessionToken,
): LiveConnection {
  let connection = connections.get(url);
  if (connection === undefined) {
    connection = createConnection({ url, getToken: tokenSource });
    connections.set(url, connection);
  } else {
    connection.setTokenSource(tokenSource);
  }
  return connection;
}

/** Closes every connection and forgets its followers, for a change of person. */
export function clearPageConnections(): void {
  for (const connection of connections.values()) {
    connection.clear();
  }
}

/**
 * Follows a workspace's change events through the page's connection; returns the function that
 * stops following. Events arrive once the socket is connected; following may start before that.
 */
export function followWorkspace(workspaceId: string, follower: WorkspaceFollower): () => void {
  return pageConnection().follow(workspaceId, follower);
}
