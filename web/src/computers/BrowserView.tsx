import { useEffect, useState } from 'react';
import { computerApi } from '../lib/api/computer.ts';
import { Button } from '../ui/Button.tsx';
import {
  browserBadge,
  browserFooter,
  browserSubtitle,
  isBlankUrl,
  titleOrBlank,
} from './labels.ts';
import { inControl, isOwnTab, type ComputerTab } from './records.ts';
import { ScreenPicture } from './ScreenPicture.tsx';
import { refreshComputer } from './status-store.ts';
import { useScreen, type ScreenSocketFactory } from './use-screen.ts';

/** Props of {@link BrowserView}. */
export interface BrowserViewProps {
  readonly workspaceId: string;
  /** The tab as the last status listed it. */
  readonly tab: ComputerTab;
  /** Take control of a bot's tab as soon as the screen connects. */
  readonly takeover?: boolean;
  readonly expanded: boolean;
  readonly onExpandedChange: (expanded: boolean) => void;
  /** Closes the view; the status is fetched again by the view itself. */
  readonly onClose: () => void;
  readonly makeSocket?: ScreenSocketFactory;
}

/** One tab at full size: its screen, address bar, control and closing. */
export function BrowserView({
  workspaceId,
  tab: listed,
  takeover = false,
  expanded,
  onExpandedChange,
  onClose,
  makeSocket,
}: BrowserViewProps) {
  const screen = useScreen({
    workspaceId,
    tabId: listed.id,
    takeover: takeover && !isOwnTab(listed),
    ...(makeSocket === undefined ? {} : { makeSocket }),
  });
  // The socket's word on the tab is fresher than the last status.
  const tab = screen.tab?.id === listed.id ? screen.tab : listed;
  const controlled = inControl(tab);
  const own = isOwnTab(tab);
  const [draft, setDraft] = useState<string | undefined>(undefined);

  const close = (): void => {
    onClose();
    void refreshComputer(workspaceId);
  };
  const closeTab = (): void => {
    onClose();
    void computerApi
      .closeTab(workspaceId, tab.id)
      .catch(() => undefined)
      .then(() => refreshComputer(workspaceId));
  };

  useEffect(() => {
    if (controlled) {
      // While the person drives the tab, Escape belongs to the page.
      return undefined;
    }
    const onKey = (event: globalThis.KeyboardEvent): void => {
      if (event.key === 'Escape') {
        onClose();
        void refreshComputer(workspaceId);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
    };
  }, [controlled, onClose, workspaceId]);

  return (
    <section className="korvi-browser" aria-label="Browser" data-expanded={expanded || undefined}>
      <header className="korvi-browser-head">
        <div className="korvi-browser-titles">
          <h2>Browser</h2>
          <p className="korvi-browser-title">{titleOrBlank(tab)}</p>
          <p className="korvi-browser-sub">{browserSubtitle(tab)}</p>
        </div>
        <span className="korvi-computer-badge" data-control={controlled || undefined}>
          {browserBadge(tab)}
        </span>
        {!own &&
          (controlled ? (
            <Button
              variant="primary"
              onClick={() => {
                screen.send({ type: 'release' });
              }}
            >
              Hand back
            </Button>
          ) : (
            <Button
              variant="primary"
              onClick={() => {
                screen.send({ type: 'takeover' });
              }}
            >
              Take over
            </Button>
          ))}
        <Button
          variant="ghost"
          onClick={() => {
            onExpandedChange(!expanded);
          }}
        >
          {expanded ? 'Restore' : 'Expand'}
        </Button>
        <Button variant="ghost" onClick={close}>
          Close browser
        </Button>
      </header>
      <form
        className="korvi-browser-bar"
        onSubmit={(event) => {
          event.preventDefault();
          const url = (draft ?? tab.url).trim();
          if (url !== '') {
            screen.send({ type: 'navigate', url });
          }
          setDraft(undefined);
        }}
      >
        <button
          type="button"
          aria-label="Back"
          disabled={!controlled}
          onClick={() => {
            screen.send({ type: 'back' });
          }}
        >
          ←
        </button>
        <button
          type="button"
          aria-label="Forward"
          disabled={!controlled}
          onClick={() => {
            screen.send({ type: 'forward' });
          }}
        >
          →
        </button>
        <button
          type="button"
          aria-label="Reload"
          disabled={!controlled}
          onClick={() => {
            screen.send({ type: 'reload' });
          }}
        >
          ↻
        </button>
        <input
          aria-label="Address"
          disabled={!controlled}
          value={draft ?? (isBlankUrl(tab.url) ? '' : tab.url)}
          onChange={(event) => {
            setDraft(event.target.value);
          }}
          onBlur={() => {
            setDraft(undefined);
          }}
        />
      </form>
      <div className="korvi-browser-screen">
        <ScreenPicture
          screen={screen}
          interactive={controlled}
          label={`Screen of ${titleOrBlank(tab)}`}
          onInput={(input) => {
            screen.send({ type: 'input', input });
          }}
        />
      </div>
      <footer className="korvi-browser-foot">
        <p>{browserFooter(tab)}</p>
        <Button variant="ghost" onClick={closeTab}>
          Close tab
        </Button>
      </footer>
    </section>
  );
}
