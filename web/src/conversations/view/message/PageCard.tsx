import FileText from 'lucide-react/icons/file-text';
import { usePageOpener } from '../../../state/page-opener.ts';
import { Button } from '../../../ui/Button.tsx';
import { Tooltip } from '../../../ui/Tooltip.tsx';
import type { PageCardData } from './cards.ts';

/**
 * A page a bot wrote or changed. "Open" uses the opener handed in, else the one of the screen
 * around; where neither shows pages, it says they come later.
 */
export function PageCard({
  card,
  onOpenPage,
}: {
  readonly card: PageCardData;
  readonly onOpenPage?: ((pageId: string) => void) | undefined;
}) {
  const screenOpener = usePageOpener();
  const open = onOpenPage ?? screenOpener;
  return (
    <section className="korvi-msg-card" aria-label={card.created ? 'New page' : 'Page updated'}>
      <header className="korvi-msg-card-head">
        <FileText size={14} aria-hidden="true" />
        {card.created ? 'New page' : 'Page updated'}
      </header>
      <strong className="korvi-msg-card-title">{card.title}</strong>
      {card.snippet !== '' && <p className="korvi-msg-card-text">{card.snippet}</p>}
      <div className="korvi-msg-card-actions">
        {open === undefined ? (
          <Tooltip text="Pages open here in a later version.">
            {/* A disabled button gets no pointer events, so the tip sits on a wrapper. */}
            <span tabIndex={0} className="korvi-msg-card-wrap">
              <Button disabled>Open</Button>
            </span>
          </Tooltip>
        ) : (
          <Button
            onClick={() => {
              open(card.id);
            }}
          >
            Open
          </Button>
        )}
      </div>
    </section>
  );
}
