import { useCallback, useEffect, type ReactNode } from 'react';
import { BrowserView } from './BrowserView.tsx';
import { closeBeside, expandBeside, useBeside } from './beside-store.ts';
import { useComputerStatus } from './status-store.ts';
import './computers.css';

/** Props of {@link ChatWithBrowser}. */
export interface ChatWithBrowserProps {
  readonly workspaceId: string;
  /** The chat itself. */
  readonly children: ReactNode;
}

/**
 * A bot's chat with the browser view beside it when one is opened: the chat narrows, or hides
 * while the view is expanded. Leaving the chat closes the view.
 */
export function ChatWithBrowser({ workspaceId, children }: ChatWithBrowserProps) {
  const beside = useBeside();
  const { status } = useComputerStatus(workspaceId);
  const tab = status?.tabs.find((t) => t.id === beside?.tabId);
  useEffect(() => closeBeside, []);
  const close = useCallback(() => {
    closeBeside();
  }, []);
  const open = beside !== undefined && tab !== undefined;
  return (
    <div className="korvi-chat-with-browser" data-beside={open || undefined}>
      <div className="korvi-chat-side" hidden={open && beside.expanded}>
        {children}
      </div>
      {open && (
        <div className="korvi-chat-browser">
          <BrowserView
            key={beside.opening}
            workspaceId={workspaceId}
            tab={tab}
            takeover={beside.takeover}
            expanded={beside.expanded}
            onExpandedChange={expandBeside}
            onClose={close}
          />
        </div>
      )}
    </div>
  );
}
