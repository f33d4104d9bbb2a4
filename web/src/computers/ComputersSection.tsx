import { useState } from 'react';
import { computerApi } from '../lib/api/computer.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import { Tabs } from '../ui/Tabs.tsx';
import { botsWorking, withYou } from './labels.ts';
import type { ComputerState } from './records.ts';
import { FilesView } from './FilesView.tsx';
import { ScreensView } from './ScreensView.tsx';
import { refreshComputer, useComputerStatus } from './status-store.ts';
import { TerminalView } from './TerminalView.tsx';
import type { ScreenSocketFactory } from './use-screen.ts';
import { useSectionPolling } from './use-section-status.ts';
import './computers.css';

/** Props of {@link ComputersSection}. */
export interface ComputersSectionProps {
  readonly workspaceId: string;
  readonly makeSocket?: ScreenSocketFactory;
}

const STOPPED: Readonly<
  Record<Exclude<ComputerState, 'running'>, { title: string; text: string }>
> = {
  starting: {
    title: 'Your computer is starting',
    text: 'This takes about a minute. Your files and browser sign-ins come back as you left them.',
  },
  offline: {
    title: 'Computers are off',
    text: 'Computers are switched off in this environment. Your files and browser sign-ins are kept.',
  },
  off: {
    title: 'Your computer is off',
    text: "It starts by itself when a bot needs it. Your files and browser sign-ins are kept while it's off.",
  },
};

type View = 'screens' | 'terminal' | 'files';

const isView = (value: string): value is View =>
  value === 'screens' || value === 'terminal' || value === 'files';

/** The workspace computer: its state, the bots' and the person's tabs, live. */
export default function ComputersSection({ workspaceId, makeSocket }: ComputersSectionProps) {
  const failure = useSectionPolling(workspaceId);
  const { status, unavailable } = useComputerStatus(workspaceId);
  const [busy, setBusy] = useState(false);
  const [actionError, setActionError] = useState<string | undefined>(undefined);
  const [view, setView] = useState<View>('screens');

  // A failed action says why; only a successful one fetches the status again.
  const act = (run: () => Promise<unknown>): void => {
    setBusy(true);
    setActionError(undefined);
    run().then(
      () => {
        setBusy(false);
        void refreshComputer(workspaceId);
      },
      (error: unknown) => {
        setBusy(false);
        setActionError(errorMessage(error));
      },
    );
  };

  const state: ComputerState | undefined = unavailable ? 'offline' : status?.state;
  const tabs = status?.state === 'running' ? status.tabs : [];
  const together = withYou(tabs);
  return (
    <section className="korvi-computers" aria-labelledby="korvi-computers-heading">
      <header className="korvi-computers-head">
        <div>
          <h1 id="korvi-computers-heading">Computer</h1>
          <p>
            Your own computer in this workspace. Your bots browse here, each in its own tab. Watch
            them live or take over.
          </p>
        </div>
        {state === 'running' && (
          <div className="korvi-computers-actions">
            <span>{botsWorking(tabs)}</span>
            {together > 0 && <span>{together} with you</span>}
            <Button
              disabled={busy}
              onClick={() => {
                act(() => computerApi.openTab(workspaceId));
              }}
            >
              New tab
            </Button>
            <Button
              disabled={busy}
              onClick={() => {
                act(() => computerApi.stop(workspaceId));
              }}
            >
              Turn off
            </Button>
          </div>
        )}
      </header>
      {failure !== undefined && !unavailable && (
        <p role="alert" className="korvi-computers-error">
          {failure}
        </p>
      )}
      {actionError !== undefined && (
        <p role="alert" className="korvi-computers-error">
          {actionError}
        </p>
      )}
      {state !== undefined && state !== 'running' && (
        <div className="korvi-computers-stopped">
          <h2>{STOPPED[state].title}</h2>
          <p>{STOPPED[state].text}</p>
          {state !== 'offline' && (
            <Button
              variant="primary"
              busy={busy || state === 'starting'}
              busyLabel="Starting…"
              onClick={() => {
                act(() => computerApi.open(workspaceId));
              }}
            >
              Turn on
            </Button>
          )}
        </div>
      )}
      {state === 'running' && (
        <Tabs
          label="Computer views"
          value={view}
          onValueChange={(value) => {
            if (isView(value)) {
              setView(value);
            }
          }}
          tabs={[
            {
              value: 'screens',
              label: 'Screens',
              content: (
                <ScreensView
                  workspaceId={workspaceId}
                  tabs={tabs}
                  {...(makeSocket === undefined ? {} : { makeSocket })}
                />
              ),
            },
            {
              value: 'terminal',
              label: 'Terminal',
              content: <TerminalView workspaceId={workspaceId} />,
            },
            { value: 'files', label: 'Files', content: <FilesView workspaceId={workspaceId} /> },
          ]}
        />
      )}
    </section>
  );
}
