import { useEffect, useRef, useState } from 'react';
import { Tooltip } from '../ui/Tooltip.tsx';
import { openBeside } from './beside-store.ts';
import { hostOf, isBlankUrl } from './labels.ts';
import { botTabs, inControl, type ComputerTab } from './records.ts';
import { ScreenPicture } from './ScreenPicture.tsx';
import { useComputerStatus } from './status-store.ts';
import { SMALL_SCREEN_EVERY_MS } from './TabCard.tsx';
import { useScreen, type ScreenSocketFactory } from './use-screen.ts';
import './computers.css';

/** The share of a preview that must be in sight before its screen connects. */
export const VISIBLE_SHARE = 0.1;

/** Props of {@link ChatPreview}. */
export interface ChatPreviewProps {
  readonly workspaceId: string;
  readonly botId: string;
  readonly makeSocket?: ScreenSocketFactory;
}

/** A small live view of the bot's newest tab, under the reply that last used the browser. */
export function ChatPreview({ workspaceId, botId, makeSocket }: ChatPreviewProps) {
  const { status } = useComputerStatus(workspaceId);
  const newest = status?.state === 'running' ? botTabs(status.tabs, botId)[0] : undefined;
  if (newest === undefined) {
    return null;
  }
  return (
    <PreviewCard
      key={newest.id}
      workspaceId={workspaceId}
      tab={newest}
      {...(makeSocket === undefined ? {} : { makeSocket })}
    />
  );
}

// What the preview says the tab shows: its title, else its address, else "Blank page".
function caption(tab: ComputerTab): string {
  return (
    tab.title.trim() || (isBlankUrl(tab.url) ? '' : hostOf(tab.url) || tab.url) || 'Blank page'
  );
}

function PreviewCard({
  workspaceId,
  tab,
  makeSocket,
}: {
  readonly workspaceId: string;
  readonly tab: ComputerTab;
  readonly makeSocket?: ScreenSocketFactory;
}) {
  const box = useRef<HTMLButtonElement>(null);
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const element = box.current;
    if (element === null || typeof IntersectionObserver === 'undefined') {
      return undefined;
    }
    // The screen is drawn only while enough of the preview is in sight.
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          setVisible(entry.intersectionRatio >= VISIBLE_SHARE);
        }
      },
      { threshold: [0, VISIBLE_SHARE] },
    );
    observer.observe(element);
    return () => {
      observer.disconnect();
    };
  }, []);
  const screen = useScreen({
    workspaceId,
    tabId: tab.id,
    every: SMALL_SCREEN_EVERY_MS,
    active: visible,
    ...(makeSocket === undefined ? {} : { makeSocket }),
  });
  const controlled = inControl(tab);
  return (
    <Tooltip text="Open the browser beside the chat">
      <button
        ref={box}
        type="button"
        className="korvi-chat-computer"
        aria-label="Open the browser beside the chat"
        onClick={() => {
          openBeside(tab.id, false);
        }}
      >
        <ScreenPicture
          screen={screen}
          interactive={false}
          label={`Screen of ${caption(tab)}`}
          onInput={() => undefined}
        />
        <span className="korvi-chat-computer-line">
          <span className="korvi-live-dot" data-control={controlled || undefined} aria-hidden />
          {caption(tab)}
        </span>
      </button>
    </Tooltip>
  );
}
