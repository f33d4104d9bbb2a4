import { useCallback, useMemo, useReducer, useState } from 'react';
import { SETTINGS_PAGES } from '../admin/settings/settings-pages.ts';
import { anyBotTab, botTabs } from '../computers/records.ts';
import { useComputerStatus } from '../computers/status-store.ts';
import { TrayAttention } from '../conversations/TrayAttention.tsx';
import { NotificationToasts } from '../notifications/NotificationToasts.tsx';
import { PageHost } from '../pages/PageHost.tsx';
import { FilePreviewHost } from '../previews/FilePreviewHost.tsx';
import { reloadCrew, useCrewBots } from '../crew/crew-bots.ts';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import { useWaitingApprovals } from './approvals-count.ts';
import { CommandPalette } from './CommandPalette.tsx';
import { PAGE_ICONS } from '../admin/settings/page-icons.ts';
import { SECTION_ICONS, TAB_ICONS } from './icons.tsx';
import { isBot, MainArea } from './MainArea.tsx';
import { NavBar } from './NavBar.tsx';
import { NavigationContext, type WorkspaceNavigation } from './navigation.ts';
import { buildCommands, type PaletteCommand } from './palette-commands.ts';
import { canGoBack, canGoForward } from './history.ts';
import { initialScreenState, screenReducer, type ScreenState } from './screen-state.ts';
import {
  isResizable,
  MARKETPLACE_TABS,
  panelName,
  sectionLabel,
  type SectionId,
} from './sections.ts';
import { PALETTE_SHORTCUT, PAUSE_SHORTCUT, pageIsApple, shortcutLabel } from './shortcuts.ts';
import { SidePanel } from './SidePanel.tsx';
import { TopBar, type TopBarTitle } from './TopBar.tsx';
import { useLinkMoves } from './use-link-moves.ts';
import { useShortcuts } from './use-shortcuts.ts';
import { WatchDialog } from './WatchDialog.tsx';
import './workspace-screen.css';

/** Props of {@link WorkspaceScreen}. */
export interface WorkspaceScreenProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  /** Starts the new-workspace flow. */
  readonly onNewWorkspace: () => void;
}

function titleOf(state: ScreenState): TopBarTitle | undefined {
  switch (state.section) {
    case 'crew':
    case 'approvals':
      return undefined;
    case 'marketplace':
      return {
        icon: TAB_ICONS[state.marketplaceTab],
        label: MARKETPLACE_TABS.find((tab) => tab.id === state.marketplaceTab)?.label ?? '',
      };
    case 'settings':
      return {
        icon: PAGE_ICONS[state.settingsPage],
        label: SETTINGS_PAGES.find((page) => page.id === state.settingsPage)?.label ?? '',
      };
    default:
      return { icon: SECTION_ICONS[state.section], label: sectionLabel(state.section) };
  }
}

/**
 * The signed-in person's workspace: navigation bar, top bar, side panel and the chosen section.
 * Mount it keyed by the workspace id: another workspace starts from the first state again.
 */
export default function WorkspaceScreen({
  session,
  workspace,
  onNewWorkspace,
}: WorkspaceScreenProps) {
  const [state, dispatch] = useReducer(screenReducer, undefined, initialScreenState);
  const [watching, setWatching] = useState<string | undefined>(undefined);
  const apple = useMemo(() => pageIsApple(), []);
  const bots = useCrewBots(workspace.id);
  const waitingApprovals = useWaitingApprovals(workspace.id);
  const botIds = useMemo(() => bots.map((bot) => bot.id), [bots]);
  // The computer's status feeds the navigation's live dot, the computer toggle, the agent panel
  // and the chat previews; polling it here keeps it going while the workspace is open.
  const computer = useComputerStatus(workspace.id).status;

  const shortcuts = useMemo(
    () => [
      {
        shortcut: PALETTE_SHORTCUT,
        run: () => {
          dispatch({ type: 'toggle-palette' });
        },
      },
      {
        shortcut: PAUSE_SHORTCUT,
        run: () => {
          dispatch({ type: 'toggle-pause' });
        },
      },
    ],
    [],
  );
  useShortcuts(shortcuts, apple);
  useLinkMoves(dispatch);

  const navigation = useMemo<WorkspaceNavigation>(
    () => ({
      goTo: (section, tab) => {
        dispatch({ type: 'go', section, ...(tab === undefined ? {} : { tab }) });
      },
      talkTo: (agentId) => {
        dispatch({ type: 'talk', agentId });
      },
      focusRoutineRun: (routineId, turnId) => {
        dispatch({
          type: 'focus-routine',
          routineId,
          ...(turnId === undefined ? {} : { turnId }),
          at: Date.now(),
        });
      },
      routineFocus: state.routineFocus,
    }),
    [state.routineFocus],
  );

  const commands = useMemo(
    () =>
      buildCommands({
        paused: state.paused,
        bots,
        waitingApprovals,
        pauseShortcut: shortcutLabel(PAUSE_SHORTCUT, apple),
      }),
    [state.paused, bots, waitingApprovals, apple],
  );
  const runCommand = useCallback((command: PaletteCommand): { clearQuery: boolean } => {
    const { action } = command;
    switch (action.kind) {
      case 'toggle-pause':
        dispatch({ type: 'toggle-pause' });
        return { clearQuery: true };
      case 'watch':
        dispatch({ type: 'palette', open: false });
        setWatching(action.botName);
        return { clearQuery: false };
      case 'go':
        dispatch({
          type: 'go',
          section: action.section,
          fromPalette: true,
          ...(action.tab === undefined ? {} : { tab: action.tab }),
        });
        return { clearQuery: false };
      case 'talk':
        dispatch({ type: 'talk', agentId: action.botId });
        return { clearQuery: false };
    }
  }, []);

  const choose = (section: SectionId): void => {
    if (section === 'crew') {
      reloadCrew(workspace.id);
    }
    dispatch({ type: 'go', section });
  };
  const openPalette = (): void => {
    dispatch({ type: 'palette', open: true });
  };
  const { section, agentId } = state;
  const panelOpen = isResizable(section) && !state.panels[section].collapsed;
  const computerBot = isBot(agentId) ? agentId : bots[0]?.id;
  const computerOpen =
    section === 'crew' && state.agentSettingsOpen && state.agentPanelTab === 'computer';
  const toggleComputer = (): void => {
    if (computerOpen) {
      dispatch({ type: 'agent-settings', open: false });
      return;
    }
    if (computerBot === undefined) {
      return;
    }
    if (agentId !== computerBot) {
      dispatch({ type: 'talk', agentId: computerBot });
    }
    dispatch({ type: 'agent-settings', open: true, tab: 'computer' });
  };

  return (
    <NavigationContext value={navigation}>
      {/* Pages that cards anywhere in the workspace open show full-window over it. */}
      <PageHost workspaceId={workspace.id}>
        <div className="korvi-workspace">
          <TopBar
            session={session}
            workspace={workspace}
            onNewWorkspace={onNewWorkspace}
            onWorkspaceSettings={() => {
              dispatch({ type: 'settings-page', page: 'workspaces' });
            }}
            onProfile={() => {
              dispatch({ type: 'settings-page', page: 'profile' });
            }}
            panelName={panelName(section)}
            panelOpen={panelOpen}
            onTogglePanel={() => {
              dispatch({ type: 'toggle-panel' });
            }}
            canGoBack={canGoBack(state.history)}
            canGoForward={canGoForward(state.history)}
            onBack={() => {
              dispatch({ type: 'back' });
            }}
            onForward={() => {
              dispatch({ type: 'forward' });
            }}
            title={titleOf(state)}
            onBotCreated={(id) => {
              dispatch({ type: 'talk', agentId: id });
            }}
            agentSettings={
              section === 'crew' && isBot(agentId) ? { open: state.agentSettingsOpen } : undefined
            }
            onToggleAgentSettings={() => {
              dispatch({ type: 'agent-settings', open: !state.agentSettingsOpen });
            }}
            computer={
              section === 'crew' && computerBot !== undefined
                ? {
                    open: computerOpen,
                    live:
                      computer?.state === 'running' &&
                      botTabs(computer.tabs, computerBot).length > 0,
                  }
                : undefined
            }
            onToggleComputer={toggleComputer}
          />
          <div className="korvi-workspace-body">
            <NavBar
              section={section}
              waitingApprovals={waitingApprovals}
              computerLive={anyBotTab(computer)}
              onChoose={choose}
              paletteShortcut={shortcutLabel(PALETTE_SHORTCUT, apple)}
              onOpenPalette={openPalette}
            />
            <SidePanel state={state} workspace={workspace} dispatch={dispatch} />
            <main className="korvi-workspace-main">
              {/* Files opened anywhere in the section, its agent panel included, preview here. */}
              <FilePreviewHost>
                <MainArea
                  state={state}
                  session={session}
                  workspace={workspace}
                  dispatch={dispatch}
                  onNewWorkspace={onNewWorkspace}
                />
              </FilePreviewHost>
            </main>
          </div>
          <CommandPalette
            open={state.paletteOpen}
            onOpenChange={(open) => {
              dispatch({ type: 'palette', open });
            }}
            commands={commands}
            paused={state.paused}
            onRun={runCommand}
          />
          <TrayAttention botIds={botIds} />
          <NotificationToasts
            userId={session.user.id}
            workspaceId={workspace.id}
            chatOnScreen={section === 'crew' && isBot(agentId) ? agentId : undefined}
            onWorkspaceSettings={() => {
              dispatch({ type: 'settings-page', page: 'workspaces' });
            }}
            moves={navigation}
          />
          <WatchDialog
            botName={watching}
            onClose={() => {
              setWatching(undefined);
            }}
            onOpenComputers={() => {
              dispatch({ type: 'go', section: 'computers' });
            }}
          />
        </div>
      </PageHost>
    </NavigationContext>
  );
}
