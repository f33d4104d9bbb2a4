// The page's conversation hubs, one per live connection, cleared whenever the person may change.
// This is also where the page tells its live layer where its own socket is, since only the page
// may ask whether it runs inside the desktop shell.
import { pageConnection, clearPageConnections, setPageSocketUrl } from '../live/page.ts';
import type { TokenSource } from '../live/connection.ts';
import { chatSocketUrl } from '../live/socket-url.ts';
import { onSessionReset } from '../session/resets.ts';
import { isInsideShell } from '../shell-bridge/inside-shell.ts';
import { createHub, type ConversationHub } from './hub/hub.ts';

setPageSocketUrl(() => chatSocketUrl(isInsideShell()));

const hubs = new Map<string, ConversationHub>();

/** The hub of a socket URL (the page's own by default), made on first use. */
export function conversationHub(url?: string, tokenSource?: TokenSource): ConversationHub {
  const connection = pageConnection(url, tokenSource);
  let hub = hubs.get(connection.url);
  if (hub === undefined) {
    hub = createHub({ connection });
    hubs.set(connection.url, hub);
  }
  return hub;
}

/** Closes every connection and forgets every hub's conversations. */
export function clearConversationHubs(): void {
  clearPageConnections();
  for (const hub of hubs.values()) {
    hub.reset();
  }
}

onSessionReset(clearConversationHubs);
