import SettingsMenu from '../admin/settings/SettingsMenu.tsx';
import CrewPanel from '../crew/CrewPanel.tsx';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import { TAB_ICONS } from './icons.tsx';
import { ResizablePanel } from './ResizablePanel.tsx';
import { ApprovalsSide } from './RoutineAwareApprovals.tsx';
import type { ScreenAction, ScreenState } from './screen-state.ts';
import { isResizable, MARKETPLACE_TABS, PANELS, type ResizableSection } from './sections.ts';
import './side-panel.css';

/** Props of {@link SidePanel}. */
export interface SidePanelProps {
  readonly state: ScreenState;
  readonly workspace: WireWorkspace;
  readonly dispatch: (action: ScreenAction) => void;
}

/** The side panel of the section shown, if it has one. */
export function SidePanel({ state, workspace, dispatch }: SidePanelProps) {
  const { section } = state;
  if (!isResizable(section)) {
    return null;
  }
  const size = state.panels[section];
  return (
    <ResizablePanel
      limits={PANELS[section]}
      size={size}
      onDrag={(width) => {
        dispatch({ type: 'drag-panel', section, width });
      }}
      onKey={(key) => {
        dispatch({ type: 'key-panel', section, key });
      }}
    >
      <PanelContent section={section} state={state} dispatch={dispatch} workspace={workspace} />
    </ResizablePanel>
  );
}

function PanelContent({
  section,
  state,
  dispatch,
  workspace,
}: {
  readonly section: ResizableSection;
  readonly state: ScreenState;
  readonly dispatch: (action: ScreenAction) => void;
  readonly workspace: WireWorkspace;
}) {
  const collapsed = state.panels[section].collapsed;
  switch (section) {
    case 'crew':
      return (
        <CrewPanel
          workspaceId={workspace.id}
          role={workspace.role}
          activeId={state.agentId}
          onSelect={(id) => {
            dispatch({ type: 'talk', agentId: id });
          }}
          collapsed={collapsed}
        />
      );
    case 'settings':
      return (
        <SettingsMenu
          page={state.settingsPage}
          onSelect={(page) => {
            dispatch({ type: 'settings-page', page });
          }}
          collapsed={collapsed}
        />
      );
    case 'marketplace':
      return (
        <nav className="korvi-panel-menu" aria-label="Marketplace">
          {!collapsed && <h2 className="korvi-panel-menu-title">Marketplace</h2>}
          {MARKETPLACE_TABS.map((tab) => {
            const Icon = TAB_ICONS[tab.id];
            return (
              <button
                key={tab.id}
                type="button"
                className="korvi-panel-menu-item"
                aria-current={state.marketplaceTab === tab.id ? 'page' : undefined}
                aria-label={collapsed ? tab.label : undefined}
                title={collapsed ? tab.label : undefined}
                onClick={() => {
                  dispatch({ type: 'marketplace-tab', tab: tab.id });
                }}
              >
                <Icon size={18} aria-hidden />
                {!collapsed && tab.label}
              </button>
            );
          })}
        </nav>
      );
    case 'approvals':
      return <ApprovalsSide workspaceId={workspace.id} collapsed={collapsed} />;
  }
}
