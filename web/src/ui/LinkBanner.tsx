// The banner at the bottom of the window that offers the last link handed to the browser.
import { useState, useSyncExternalStore } from 'react';
import {
  closeLinkBanner,
  linkBanner,
  openLinkOffering,
  subscribeLinkBanner,
} from '../shell-bridge/link-banner.ts';
import { Button } from './Button.tsx';
import './notice.css';

type CopyState = 'idle' | 'copied' | 'failed';

/** Shows the link with "Open in browser", "Copy link" and "Close" while there is one. */
export function LinkBanner() {
  const banner = useSyncExternalStore(subscribeLinkBanner, linkBanner);
  // A copy answer belongs to the link it copied; a new link starts with "Copy link" again.
  const [copied, setCopied] = useState<{ url: string; state: CopyState }>();
  if (banner === undefined) {
    return null;
  }
  const copy = copied?.url === banner.url ? copied.state : 'idle';
  const copyLink = async (): Promise<void> => {
    const { url } = banner;
    try {
      await navigator.clipboard.writeText(url);
      setCopied({ url, state: 'copied' });
    } catch {
      setCopied({ url, state: 'failed' });
    }
  };
  return (
    <section className="korvi-link-banner" role="status" aria-label="Link">
      <strong>{banner.opened ? 'Opened in your browser' : "Your browser didn't open"}</strong>
      <p>
        {banner.opened
          ? 'Nothing showed up? Open it again, or copy the link into your browser.'
          : 'Open the link yourself, or copy it into your browser.'}
      </p>
      <code className="korvi-link-banner-url">{banner.url}</code>
      {copy === 'failed' && (
        <p className="korvi-link-banner-problem">
          Couldn't copy. Select the link above and copy it.
        </p>
      )}
      <div className="korvi-link-banner-actions">
        <Button
          variant="primary"
          onClick={() => {
            void openLinkOffering(banner.url, { showLink: true });
          }}
        >
          Open in browser
        </Button>
        <Button onClick={() => void copyLink()}>
          {copy === 'copied' ? 'Copied' : 'Copy link'}
        </Button>
        <Button variant="ghost" onClick={closeLinkBanner}>
          Close
        </Button>
      </div>
    </section>
  );
}
