import type { ReactNode } from 'react';
import { openLinkOffering } from '../shell-bridge/link-banner.ts';

/** Props of {@link ExternalLink}. */
export interface ExternalLinkProps {
  readonly href: string;
  readonly children: ReactNode;
}

/** A link that opens in the system browser rather than inside the window. */
export function ExternalLink({ href, children }: ExternalLinkProps) {
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(event) => {
        event.preventDefault();
        void openLinkOffering(href);
      }}
    >
      {children}
    </a>
  );
}
