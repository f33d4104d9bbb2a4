// What a korvi: link asks the interface to do.

/** A payment or portal page sent the person back. */
export interface BillingReturn {
  readonly status: string;
}

/** A tool server finished connecting in the browser. */
export interface McpConnected {
  readonly status: string;
  readonly server: string;
}

/** A chat platform sent a link code, or finished connecting. */
export type IntegrationsLink =
  | { readonly kind: 'link'; readonly code: string }
  | { readonly kind: 'connected'; readonly status: string; readonly provider: string };

/** A link the interface acts on, tagged with the window event it raises. */
export type KorviLink =
  | { readonly event: 'korvi:billing-return'; readonly detail: BillingReturn }
  | { readonly event: 'korvi:mcp-connected'; readonly detail: McpConnected }
  | { readonly event: 'korvi:integrations-link'; readonly detail: IntegrationsLink };

/** The window events links raise. */
export type KorviLinkEvent = KorviLink['event'];

// Hosts of korvi: links parse differently across URL implementations, so both spellings count.
function hostOf(url: URL): string {
  if (url.host !== '') {
    return url.host.toLowerCase();
  }
  return url.pathname.replace(/^\/\//, '').split('/')[0]?.toLowerCase() ?? '';
}

function pathOf(url: URL): string {
  if (url.host !== '') {
    return url.pathname;
  }
  const rest = url.pathname.replace(/^\/\//, '');
  const slash = rest.indexOf('/');
  return slash === -1 ? '' : rest.slice(slash);
}

/** Parses a link; answers undefined for anything the interface does not act on. */
export function parseKorviLink(text: string): KorviLink | undefined {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return undefined;
  }
  if (url.protocol !== 'korvi:') {
    return undefined;
  }
  const param = (name: string): string => url.searchParams.get(name) ?? '';
  switch (hostOf(url)) {
    case 'billing':
      return { event: 'korvi:billing-return', detail: { status: param('status').toLowerCase() } };
    case 'mcp':
      return {
        event: 'korvi:mcp-connected',
        detail: { status: param('status').toLowerCase(), server: param('server') },
      };
    case 'integrations': {
      if (pathOf(url) === '/link') {
        const code = param('code')
          .toUpperCase()
          .replace(/[^A-Z0-9-]/g, '');
        return code === ''
          ? undefined
          : { event: 'korvi:integrations-link', detail: { kind: 'link', code } };
      }
      return {
        event: 'korvi:integrations-link',
        detail: {
          kind: 'connected',
          status: param('status').toLowerCase(),
          provider: param('provider').toLowerCase(),
        },
      };
    }
    default:
      return undefined;
  }
}
