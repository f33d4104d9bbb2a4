import { useState } from 'react';
import X from 'lucide-react/icons/x';
import { computerApi } from '../lib/api/computer.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import { Tooltip } from '../ui/Tooltip.tsx';
import { openBeside } from './beside-store.ts';
import { isBlankUrl, otherTabLine, otherTabsHeading, titleOrBlank } from './labels.ts';
import { botTabs, inControl } from './records.ts';
import { ScreenPicture } from './ScreenPicture.tsx';
import { refreshComputer, useComputerStatus } from './status-store.ts';
import { SMALL_SCREEN_EVERY_MS } from './TabCard.tsx';
import { useScreen, type ScreenSocketFactory } from './use-screen.ts';
import type { ComputerTab } from './records.ts';

/** Props of {@link BotComputerPanel}. */
export interface BotComputerPanelProps {
  readonly workspaceId: string;
  readonly botId: string;
  readonly botName: string;
  readonly makeSocket?: ScreenSocketFactory;
}

/** The agent panel's Computer tab: the bot's newest tab live, and its other tabs. */
export function BotComputerPanel({
  workspaceId,
  botId,
  botName,
  makeSocket,
}: BotComputerPanelProps) {
  const { status, unavailable } = useComputerStatus(workspaceId);
  const [starting, setStarting] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  if (unavailable) {
    return <p className="korvi-bot-computer-note">Computers aren&apos;t set up on this server.</p>;
  }
  if (status === undefined) {
    return <p className="korvi-bot-computer-note">Loading the computer…</p>;
  }
  if (status.state !== 'running') {
    const turnOn = (): void => {
      setStarting(true);
      setFailure(undefined);
      computerApi.open(workspaceId).then(
        () => {
          setStarting(false);
          void refreshComputer(workspaceId);
        },
        (error: unknown) => {
          setStarting(false);
          setFailure(errorMessage(error));
        },
      );
    };
    return (
      <div className="korvi-bot-computer">
        <p className="korvi-bot-computer-note">
          Your computer is off. It turns on by itself when {botName} needs the browser, terminal or
          files.
        </p>
        <Button
          variant="primary"
          busy={starting || status.state === 'starting'}
          busyLabel="Starting…"
          onClick={turnOn}
        >
          Turn on
        </Button>
        {failure !== undefined && (
          <p role="alert" className="korvi-computers-error">
            {failure}
          </p>
        )}
      </div>
    );
  }
  const [newest, ...others] = botTabs(status.tabs, botId);
  if (newest === undefined) {
    return (
      <p className="korvi-bot-computer-note">
        {botName} hasn&apos;t opened a page yet. Ask it to look something up on the web, and
        you&apos;ll see its tab here live.
      </p>
    );
  }
  return (
    <div className="korvi-bot-computer">
      <NewestTab
        key={newest.id}
        workspaceId={workspaceId}
        tab={newest}
        botName={botName}
        {...(makeSocket === undefined ? {} : { makeSocket })}
      />
      {others.length > 0 && (
        <section aria-label={otherTabsHeading(botName, others.length + 1)}>
          <h3>{otherTabsHeading(botName, others.length + 1)}</h3>
          <ul className="korvi-bot-computer-others">
            {others.map((tab) => (
              <li key={tab.id}>
                <span>{otherTabLine(tab)}</span>
                <button
                  type="button"
                  aria-label={`Close ${titleOrBlank(tab)}`}
                  onClick={() => {
                    void computerApi
                      .closeTab(workspaceId, tab.id)
                      .catch(() => undefined)
                      .then(() => refreshComputer(workspaceId));
                  }}
                >
                  <X size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <p className="korvi-bot-computer-note">
        A bot&apos;s tabs close by themselves after 10 minutes nobody uses them.
      </p>
    </div>
  );
}

function NewestTab({
  workspaceId,
  tab,
  botName,
  makeSocket,
}: {
  readonly workspaceId: string;
  readonly tab: ComputerTab;
  readonly botName: string;
  readonly makeSocket?: ScreenSocketFactory;
}) {
  const screen = useScreen({
    workspaceId,
    tabId: tab.id,
    every: SMALL_SCREEN_EVERY_MS,
    ...(makeSocket === undefined ? {} : { makeSocket }),
  });
  const controlled = inControl(tab);
  return (
    <div className="korvi-bot-computer-newest">
      <Tooltip text="Open beside the chat">
        <button
          type="button"
          className="korvi-bot-computer-screen"
          aria-label="Open beside the chat"
          onClick={() => {
            openBeside(tab.id, false);
          }}
        >
          <ScreenPicture
            screen={screen}
            interactive={false}
            label={`Screen of ${titleOrBlank(tab)}`}
            onInput={() => undefined}
          />
        </button>
      </Tooltip>
      <p className="korvi-bot-computer-who">
        {controlled ? "You're in control" : `${botName} is on this tab`}
      </p>
      <p className="korvi-bot-computer-title">{titleOrBlank(tab)}</p>
      {!isBlankUrl(tab.url) && <p className="korvi-bot-computer-url">{tab.url}</p>}
      <div className="korvi-bot-computer-actions">
        <Button
          variant="primary"
          onClick={() => {
            openBeside(tab.id, !controlled);
          }}
        >
          {controlled ? 'Continue' : 'Take over'}
        </Button>
        <Button
          onClick={() => {
            openBeside(tab.id, false);
          }}
        >
          Open big
        </Button>
      </div>
    </div>
  );
}
