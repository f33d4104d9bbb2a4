import { Button } from '../../ui/Button.tsx';
import { ExternalLink } from '../../ui/ExternalLink.tsx';
import type { Watch } from './rules.ts';

/** Props of {@link WatchNotice}. */
export interface WatchNoticeProps {
  readonly kind: Watch['kind'];
  /** The page that was opened, shown in case the browser did not open. */
  readonly link: string | undefined;
  readonly onCheck: () => void;
  /** The onboarding's text says setup carries on; the settings page's says the plan turns on. */
  readonly place: 'page' | 'onboarding';
}

/** The notice of a running billing watch, with "Check now". */
export function WatchNotice({ kind, link, onCheck, place }: WatchNoticeProps) {
  const checkout = kind === 'checkout';
  return (
    <section className="korvi-admin-card korvi-watch" role="status">
      <h2>
        {checkout ? 'Finish paying in your browser' : 'Waiting for the payment to go through'}
      </h2>
      <p>
        {!checkout
          ? 'This page updates on its own once Dodo Payments confirms it.'
          : place === 'page'
            ? "Once you've paid, the browser brings you back here and your plan turns on."
            : "Once you've paid, the browser brings you back here and setup carries on."}
      </p>
      {link !== undefined && (
        <p className="korvi-muted">
          Browser didn&apos;t open? <ExternalLink href={link}>Open the payment page</ExternalLink>
        </p>
      )}
      <Button onClick={onCheck}>Check now</Button>
    </section>
  );
}
