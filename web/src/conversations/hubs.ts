// The page's conversation hubs, one per chat socket URL, cleared whenever the person may change.
import { accessToken } from '../session/session.ts';
import { onSessionReset } from '../session/resets.ts';
import { createHub, type ConversationHub, type HubTokenSource } from './hub/hub.ts';
import { chatSocketUrl } from './socket-url.ts';

const hubs = new Map<string, ConversationHub>();

const sessionToken: HubTokenSource = () => accessToken(false);

/** The hub of a socket URL (the page's own by default), made on first use. */
export function conversationHub(
  url: string = chatSocketUrl(),
  tokenSource: HubTokenSource = sessionToken,
): ConversationHub {
  let hub = hubs.get(url);
  if (hub === undefined) {
    hub = createHub({ url, getToken: tokenSource });
    hubs.set(url, hub);
  } else {
    hub.setTokenSource(tokenSource);
  }
  return hub;
}

/** Closes every hub's socket and forgets its conversations. */
export function clearConversationHubs(): void {
  for (const hub of hubs.values()) {
    hub.clear();
  }
}

onSessionReset(clearConversationHubs);
