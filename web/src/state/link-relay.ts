// Turns links opened in the shell into window events the screens listen for.
import { getCurrentLinks, onOpenUrl } from '../shell-bridge/deep-link.ts';
import { isInsideShell } from '../shell-bridge/inside-shell.ts';
import {
  parseKorviLink,
  type BillingReturn,
  type IntegrationsLink,
  type KorviLink,
  type McpConnected,
} from './links.ts';

let pending: IntegrationsLink | undefined;
let stop: (() => void) | undefined;

/** Raises the window event of one link, remembering an integrations link for later screens. */
export function relayLink(text: string): void {
  const link: KorviLink | undefined = parseKorviLink(text);
  if (link === undefined) {
    return;
  }
  if (link.event === 'korvi:integrations-link') {
    pending = link.detail;
  }
  window.dispatchEvent(new CustomEvent(link.event, { detail: link.detail }));
}

/**
 * Starts relaying: the links that started the application, then every link opened while it runs.
 * Answers the function that stops it. Starting again while running changes nothing; in a plain
 * browser there are no links and nothing happens.
 */
export function startLinkRelay(): () => void {
  if (stop === undefined && isInsideShell()) {
    let stopped = false;
    const unlisten = onOpenUrl((links) => {
      links.forEach(relayLink);
    });
    void getCurrentLinks().then((links) => {
      if (!stopped) {
        links.forEach(relayLink);
      }
    });
    stop = () => {
      stopped = true;
      unlisten();
      stop = undefined;
    };
  }
  return () => {
    stop?.();
  };
}

/** The integrations link that arrived last and has not been taken yet; taking forgets it. */
export function takePendingLink(): IntegrationsLink | undefined {
  const link = pending;
  pending = undefined;
  return link;
}

function listenFor(event: string, listener: (detail: unknown) => void): () => void {
  const handler = (raised: Event): void => {
    listener((raised as CustomEvent<unknown>).detail);
  };
  window.addEventListener(event, handler);
  return () => {
    window.removeEventListener(event, handler);
  };
}

/** Hears payment and portal pages sending the person back. */
export function onBillingReturn(listener: (detail: BillingReturn) => void): () => void {
  return listenFor('korvi:billing-return', (detail) => {
    listener(detail as BillingReturn);
  });
}

/** Hears tool servers finishing their connection. */
export function onMcpConnected(listener: (detail: McpConnected) => void): () => void {
  return listenFor('korvi:mcp-connected', (detail) => {
    listener(detail as McpConnected);
  });
}

/** Hears chat-platform link codes and connections. */
export function onIntegrationsLink(listener: (detail: IntegrationsLink) => void): () => void {
  return listenFor('korvi:integrations-link', (detail) => {
    listener(detail as IntegrationsLink);
  });
}
