import { McpPage } from '../apps/McpPage.tsx';
import Users from 'lucide-react/icons/users';
import SettingsPage from '../admin/settings/SettingsPage.tsx';
import AuditLog from '../conversations/approvals/AuditLog.tsx';
import { ChatWithBrowser } from '../computers/ChatWithBrowser.tsx';
import ComputersSection from '../computers/ComputersSection.tsx';
import GroupConversation from '../groups/GroupConversation.tsx';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import { GROUP_PREFIX } from '../live/addressing.ts';
import RoutinesSection from '../routines/RoutinesSection.tsx';
import type { SessionRecord } from '../session/store.ts';
import { AgentPanel } from './AgentPanel.tsx';
import { BotConversation } from './BotConversation.tsx';
import { ApprovalsMain } from './RoutineAwareApprovals.tsx';
import { RoutinePanelFrame } from './RoutinePanelFrame.tsx';
import { TAB_ICONS } from './icons.tsx';
import { TAB_PLACEHOLDERS } from './placeholders.ts';
import { useWorkspaceNavigation } from './navigation.ts';
import type { ScreenAction, ScreenState } from './screen-state.ts';
import { SectionPlaceholder } from './SectionPlaceholder.tsx';

/** Whether a crew id names a bot rather than a group. */
export function isBot(id: string | undefined): id is string {
  return id !== undefined && !id.startsWith(GROUP_PREFIX);
}

/** Props of {@link MainArea}. */
export interface MainAreaProps {
  readonly state: ScreenState;
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  readonly dispatch: (action: ScreenAction) => void;
  readonly onNewWorkspace: () => void;
}

/** The main area of the section shown. */
export function MainArea({ state, session, workspace, dispatch, onNewWorkspace }: MainAreaProps) {
  const navigation = useWorkspaceNavigation();
  switch (state.section) {
    case 'crew': {
      const { agentId } = state;
      if (agentId === undefined) {
        return (
          <SectionPlaceholder
            icon={Users}
            heading="Your crew"
            text="Choose a bot in the crew list to open your conversation with it, or add one with New."
          />
        );
      }
      if (agentId.startsWith(GROUP_PREFIX)) {
        return (
          <div className="korvi-crew-main">
            <div className="korvi-crew-conversation">
              <GroupConversation
                key={agentId}
                workspaceId={workspace.id}
                groupId={agentId.slice(GROUP_PREFIX.length)}
                onGone={() => {
                  dispatch({ type: 'close-conversation' });
                }}
              />
            </div>
          </div>
        );
      }
      return (
        <div className="korvi-crew-main">
          <ChatWithBrowser key={agentId} workspaceId={workspace.id}>
            <BotConversation
              userId={session.user.id}
              workspaceId={workspace.id}
              conversationId={agentId}
              onOpenProfile={() => {
                dispatch({ type: 'agent-settings', open: true, tab: 'settings' });
              }}
              onOpenSettings={(page) => {
                dispatch({ type: 'settings-page', page });
              }}
            />
          </ChatWithBrowser>
          {state.agentSettingsOpen && isBot(agentId) && (
            <AgentPanel
              workspaceId={workspace.id}
              agentId={agentId}
              tab={state.agentPanelTab}
              width={state.agentPanelWidth}
              dispatch={dispatch}
            />
          )}
        </div>
      );
    }
    case 'settings':
      return (
        <SettingsPage
          session={session}
          workspace={workspace}
          page={state.settingsPage}
          onPage={(page) => {
            dispatch({ type: 'settings-page', page });
          }}
          onNewWorkspace={onNewWorkspace}
        />
      );
    case 'approvals':
      return <ApprovalsMain workspaceId={workspace.id} moves={navigation} />;
    case 'computers':
      return <ComputersSection key={workspace.id} workspaceId={workspace.id} />;
    case 'audit':
      return <AuditLog key={workspace.id} workspaceId={workspace.id} />;
    case 'routines':
      return (
        <RoutinesSection
          key={workspace.id}
          workspaceId={workspace.id}
          focus={navigation.routineFocus}
          panelFrame={(label, panel) => (
            <RoutinePanelFrame label={label}>{panel}</RoutinePanelFrame>
          )}
          onHire={() => {
            navigation.goTo('marketplace', 'bots');
          }}
        />
      );
    case 'marketplace': {
      if (state.marketplaceTab === 'mcp') {
        return (
          <McpPage
            key={workspace.id}
            workspaceId={workspace.id}
            personal={workspace.type === 'INDIVIDUAL'}
          />
        );
      }
      const text = TAB_PLACEHOLDERS[state.marketplaceTab];
      return <SectionPlaceholder icon={TAB_ICONS[state.marketplaceTab]} {...text} />;
    }
  }
}
