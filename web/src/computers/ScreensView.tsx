import { useCallback, useState } from 'react';
import { BrowserView } from './BrowserView.tsx';
import type { ComputerTab } from './records.ts';
import { TabCard } from './TabCard.tsx';
import type { ScreenSocketFactory } from './use-screen.ts';

/** Props of {@link ScreensView}. */
export interface ScreensViewProps {
  readonly workspaceId: string;
  readonly tabs: readonly ComputerTab[];
  readonly makeSocket?: ScreenSocketFactory;
}

/** Every tab's live screen; an opened one shows in the browser view beside the narrowed list. */
export function ScreensView({ workspaceId, tabs, makeSocket }: ScreensViewProps) {
  const [openId, setOpenId] = useState<string | undefined>(undefined);
  const [expanded, setExpanded] = useState(false);
  const close = useCallback(() => {
    setOpenId(undefined);
    setExpanded(false);
  }, []);
  const open = tabs.find((tab) => tab.id === openId);
  if (tabs.length === 0) {
    return (
      <p className="korvi-computer-empty">
        No tabs yet. Ask a bot to look something up on the web, and its tab shows up here.
      </p>
    );
  }
  const socket = makeSocket === undefined ? {} : { makeSocket };
  return (
    <div className="korvi-screens" data-open={open !== undefined || undefined}>
      {!(open !== undefined && expanded) && (
        <ul className="korvi-tab-grid" aria-label="Tabs">
          {tabs.map((tab) => (
            <TabCard
              key={tab.id}
              workspaceId={workspaceId}
              tab={tab}
              selected={tab.id === openId}
              onOpen={() => {
                setOpenId(tab.id);
              }}
              {...socket}
            />
          ))}
        </ul>
      )}
      {open !== undefined && (
        <BrowserView
          key={open.id}
          workspaceId={workspaceId}
          tab={open}
          expanded={expanded}
          onExpandedChange={setExpanded}
          onClose={close}
          {...socket}
        />
      )}
    </div>
  );
}
