import FileText from 'lucide-react/icons/file-text';
import { Button } from '../../../ui/Button.tsx';
import { Tooltip } from '../../../ui/Tooltip.tsx';
import type { PageCardData } from './cards.ts';

/** A page a bot wrote or changed. Opening waits for a way to show pages; until then it says so. */
export function PageCard({
  card,
  onOpenPage,
}: {
  readonly card: PageCardData;
  readonly onOpenPage?: ((pageId: string) => void) | undefined;
}) {
  return (
    <section className="korvi-msg-card" aria-label={card.created ? 'New page' : 'Page updated'}>
      <header className="korvi-msg-card-head">
        <FileText size={14} aria-hidden="true" />
        {card.created ? 'New page' : 'Page updated'}
      </header>
      <strong className="korvi-msg-card-title">{card.title}</strong>
      {card.snippet !== '' && <p className="korvi-msg-card-text">{card.snippet}</p>}
      <div className="korvi-msg-card-actions">
        {onOpenPage === undefined ? (
          <Tooltip text="Pages open here in a later version.">
            {/* A disabled button gets no pointer events, so the tip sits on a wrapper. */}
            <span tabIndex={0} className="korvi-msg-card-wrap">
              <Button disabled>Open</Button>
            </span>
          </Tooltip>
        ) : (
          <Button
            onClick={() => {
              onOpenPage(card.id);
            }}
          >
            Open
          </Button>
        )}
      </div>
    </section>
  );
}
