// The link banner's state: the link last handed to the system browser and whether it opened, so the
// person can always open or copy it themselves.
import { openLink } from './open-link.ts';

/** The banner's link, and whether the browser took it. */
export interface LinkBannerState {
  readonly url: string;
  readonly opened: boolean;
}

type Listener = (state: LinkBannerState | undefined) => void;

let current: LinkBannerState | undefined;
const listeners = new Set<Listener>();

function set(state: LinkBannerState | undefined): void {
  current = state;
  for (const listener of listeners) {
    listener(state);
  }
}

/** The banner now, or undefined when it is closed. */
export function linkBanner(): LinkBannerState | undefined {
  return current;
}

/** Calls `listener` on every change; returns the function that stops it. */
export function subscribeLinkBanner(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Closes the banner. */
export function closeLinkBanner(): void {
  set(undefined);
}

/** How a link is offered besides opening it. */
export interface OfferOptions {
  /** Show the banner even when the browser opened: for sign-in and payment pages. */
  readonly showLink?: boolean;
}

/**
 * Opens `url` in the system browser and shows the banner when asked to or when that failed, so a
 * link is never lost silently. Answers whether the browser opened it.
 */
export async function openLinkOffering(url: string, options: OfferOptions = {}): Promise<boolean> {
  const opened = await openLink(url);
  if (!opened || options.showLink === true) {
    set({ url, opened });
  }
  return opened;
}
