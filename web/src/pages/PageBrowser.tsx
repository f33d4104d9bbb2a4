// A bot's pages and the one open among them: the Pages tab of the agent panel, and the window a
// page card opens. "All pages" goes back to the list; closing the page leaves the browser's place.
import { useCallback, useState } from 'react';
import { useCrewBots } from '../crew/crew-bots.ts';
import { Button } from '../ui/Button.tsx';
import { PageList } from './PageList.tsx';
import { PageView } from './PageView.tsx';

/** Props of {@link PageBrowser}. */
export interface PageBrowserProps {
  readonly workspaceId: string;
  /** The bot whose pages "All pages" lists; for a page opened from a card, its own bot. */
  readonly agentId: string | undefined;
  /** The page open at first, if any. */
  readonly initialPageId?: string | undefined;
  /** Closing the open page: back to the list when not given. */
  readonly onClose?: (() => void) | undefined;
}

/** The list of a bot's pages, or one of them open. */
export function PageBrowser({ workspaceId, agentId, initialPageId, onClose }: PageBrowserProps) {
  const [open, setOpen] = useState<string | undefined>(initialPageId);
  const [listed, setListed] = useState<string | undefined>(agentId);
  const bots = useCrewBots(workspaceId);
  const nameOf = useCallback(
    (id: string | undefined) => bots.find((bot) => bot.id === (id ?? listed))?.name ?? 'The bot',
    [bots, listed],
  );
  if (open !== undefined) {
    return (
      <PageView
        key={open}
        workspaceId={workspaceId}
        pageId={open}
        botName={nameOf}
        // "All pages" lists the pages of the open page's own bot.
        onPageBot={setListed}
        onBack={() => {
          setOpen(undefined);
        }}
        onClose={
          onClose ??
          (() => {
            setOpen(undefined);
          })
        }
      />
    );
  }
  if (listed === undefined) {
    return null;
  }
  const list = (
    <PageList
      workspaceId={workspaceId}
      agentId={listed}
      botName={nameOf(listed)}
      onOpen={setOpen}
    />
  );
  if (onClose === undefined) {
    return list;
  }
  return (
    <div className="korvi-page-window-list">
      <Button variant="ghost" className="korvi-page-window-close" onClick={onClose}>
        Close pages
      </Button>
      {list}
    </div>
  );
}
