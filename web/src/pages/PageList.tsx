// A bot's pages: newest changes first as the service orders them, a new page, and each page's
// title, change time and excerpt. The list follows every change event for the bot.
import FileText from 'lucide-react/icons/file-text';
import { useEffect, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { pagesApi } from '../lib/api/pages.ts';
import { followWorkspace } from '../live/page.ts';
import { useClock } from '../conversations/use-clock.ts';
import { useResource } from '../state/use-resource.ts';
import { Button } from '../ui/Button.tsx';
import { Notice } from '../ui/Notice.tsx';
import { changeTime } from './status.ts';
import './pages.css';

/** Props of {@link PageList}. */
export interface PageListProps {
  readonly workspaceId: string;
  readonly agentId: string;
  readonly botName: string;
  readonly onOpen: (pageId: string) => void;
}

/** The list of a bot's pages. */
export function PageList({ workspaceId, agentId, botName, onOpen }: PageListProps) {
  const pages = useResource(`pages:${workspaceId}:${agentId}`, () =>
    pagesApi.list(workspaceId, { agentId }),
  );
  const { reload } = pages;
  const [making, setMaking] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);

  useEffect(
    () =>
      followWorkspace(workspaceId, {
        onPagesChanged: (frame) => {
          if (frame.agent_id === agentId) {
            reload();
          }
        },
        onResync: reload,
      }),
    [workspaceId, agentId, reload],
  );

  const make = async (): Promise<void> => {
    setMaking(true);
    setFailure(undefined);
    try {
      const page = await pagesApi.create(agentId);
      onOpen(page.id);
    } catch (error: unknown) {
      setFailure(errorMessage(error));
    } finally {
      setMaking(false);
    }
  };

  const now = useClock();
  let body;
  if (pages.data === undefined && pages.error !== undefined) {
    body = (
      <div className="korvi-page-state">
        <Notice tone="problem">{errorMessage(pages.error)}</Notice>
        <Button onClick={reload}>Try again</Button>
      </div>
    );
  } else if (pages.data === undefined) {
    body = <p className="korvi-page-muted">Loading pages…</p>;
  } else if (pages.data.length === 0) {
    body = (
      <p className="korvi-page-muted">
        {`No pages yet. Ask ${botName} for a plan, a report or a checklist you'll keep coming back to, and it makes one here.`}
      </p>
    );
  } else {
    body = (
      <ul className="korvi-page-list">
        {pages.data.map((page) => {
          const at = Date.parse(page.updated_at);
          return (
            <li key={page.id}>
              <button
                type="button"
                className="korvi-page-row"
                onClick={() => {
                  onOpen(page.id);
                }}
              >
                <FileText size={14} aria-hidden="true" />
                <span className="korvi-page-row-title">
                  {page.title === '' ? 'Untitled page' : page.title}
                </span>
                {!Number.isNaN(at) && (
                  <span className="korvi-page-row-time">{changeTime(at, now)}</span>
                )}
                {page.snippet !== '' && (
                  <span className="korvi-page-row-snippet">{page.snippet}</span>
                )}
              </button>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <section className="korvi-page-index" aria-label="Pages">
      <header className="korvi-page-index-head">
        <div>
          <h2>Pages</h2>
          <p className="korvi-page-muted">{`Plans, reports and trackers you and ${botName} keep up to date`}</p>
        </div>
        <Button variant="primary" busy={making} busyLabel="Making…" onClick={() => void make()}>
          New page
        </Button>
      </header>
      {failure !== undefined && <Notice tone="problem">{failure}</Notice>}
      {pages.data !== undefined && pages.error !== undefined && (
        <Notice tone="problem">{errorMessage(pages.error)}</Notice>
      )}
      {body}
    </section>
  );
}
