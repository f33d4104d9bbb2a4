import type { LucideIcon } from 'lucide-react';
import { useState } from 'react';
import ArrowLeft from 'lucide-react/icons/arrow-left';
import ArrowRight from 'lucide-react/icons/arrow-right';
import Monitor from 'lucide-react/icons/monitor';
import PanelLeftClose from 'lucide-react/icons/panel-left-close';
import PanelLeftOpen from 'lucide-react/icons/panel-left-open';
import SlidersHorizontal from 'lucide-react/icons/sliders-horizontal';
import WorkspaceSwitcher from '../admin/WorkspaceSwitcher.tsx';
import NewMenu from '../crew/NewMenu.tsx';
import { CreateGroupDialog } from '../groups/CreateGroupDialog.tsx';
import { Bell } from '../notifications/Bell.tsx';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import { WindowControls } from '../shell-bridge/window-controls/WindowControls.tsx';
import { useTitleBarMode } from '../shell-bridge/window-controls/title-bar-mode-store.ts';
import { Tooltip } from '../ui/Tooltip.tsx';
import { AccountMenu } from './AccountMenu.tsx';
import { useWorkspaceNavigation } from './navigation.ts';
import './top-bar.css';

/** What the top bar's title shows. */
export interface TopBarTitle {
  readonly icon: LucideIcon;
  readonly label: string;
}

/** Props of {@link TopBar}. */
export interface TopBarProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  readonly onNewWorkspace: () => void;
  readonly onWorkspaceSettings: () => void;
  readonly onProfile: () => void;
  /** The side panel's name, when the section has one. */
  readonly panelName: string | undefined;
  readonly panelOpen: boolean;
  readonly onTogglePanel: () => void;
  readonly canGoBack: boolean;
  readonly canGoForward: boolean;
  readonly onBack: () => void;
  readonly onForward: () => void;
  readonly title: TopBarTitle | undefined;
  /** Opens the conversation of a bot or (with its `group:` id) a group just made. */
  readonly onBotCreated: (agentId: string) => void;
  /** Whether the bot settings toggle shows, and whether the panel is open. */
  readonly agentSettings: { readonly open: boolean } | undefined;
  readonly onToggleAgentSettings: () => void;
  /** Whether the computer toggle shows, whether the computer is shown and whether the bot is on it. */
  readonly computer?: { readonly open: boolean; readonly live: boolean } | undefined;
  readonly onToggleComputer?: () => void;
}

// The crew view's computer toggle; while the bot works on the computer it says so.
function ComputerToggle({
  open,
  live,
  onClick,
}: {
  readonly open: boolean;
  readonly live: boolean;
  readonly onClick: () => void;
}) {
  const label = open ? 'Hide computer' : live ? 'Show computer (live)' : 'Show computer';
  return (
    <Tooltip text={live && !open ? 'This bot is working on your computer' : label} side="bottom">
      <button
        type="button"
        className="korvi-top-button"
        aria-label={label}
        aria-pressed={open}
        data-live={live || undefined}
        onClick={onClick}
      >
        <Monitor size={18} aria-hidden />
      </button>
    </Tooltip>
  );
}

function IconButton({
  label,
  icon: Icon,
  onClick,
  disabled = false,
  pressed,
}: {
  readonly label: string;
  readonly icon: LucideIcon;
  readonly onClick: () => void;
  readonly disabled?: boolean;
  readonly pressed?: boolean;
}) {
  return (
    <Tooltip text={label} side="bottom">
      <button
        type="button"
        className="korvi-top-button"
        aria-label={label}
        aria-pressed={pressed}
        disabled={disabled}
        onClick={onClick}
      >
        <Icon size={18} aria-hidden />
      </button>
    </Tooltip>
  );
}

/** The workspace screen's top bar; its empty stretches move the window. */
export function TopBar(props: TopBarProps) {
  const titleBar = useTitleBarMode();
  const navigation = useWorkspaceNavigation();
  const { title, panelName, agentSettings } = props;
  const TitleIcon = title?.icon;
  const [creatingGroup, setCreatingGroup] = useState(false);
  return (
    <header className="korvi-top-bar" data-korvi-drag-region="" data-title-bar={titleBar}>
      <div className="korvi-top-group" data-korvi-no-drag="">
        <WorkspaceSwitcher
          session={props.session}
          workspace={props.workspace}
          onNewWorkspace={props.onNewWorkspace}
          onWorkspaceSettings={props.onWorkspaceSettings}
        />
        {panelName !== undefined && (
          <IconButton
            label={`${props.panelOpen ? 'Collapse' : 'Open'} ${panelName}`}
            icon={props.panelOpen ? PanelLeftClose : PanelLeftOpen}
            onClick={props.onTogglePanel}
          />
        )}
        <IconButton
          label="Back"
          icon={ArrowLeft}
          onClick={props.onBack}
          disabled={!props.canGoBack}
        />
        <IconButton
          label="Forward"
          icon={ArrowRight}
          onClick={props.onForward}
          disabled={!props.canGoForward}
        />
      </div>
      {title !== undefined && TitleIcon !== undefined && (
        // Not a heading: the page shown below names itself with its own.
        <div className="korvi-top-title">
          <TitleIcon size={18} aria-hidden />
          {title.label}
        </div>
      )}
      <div className="korvi-top-spacer" />
      <div className="korvi-top-group" data-korvi-no-drag="">
        <NewMenu
          workspaceId={props.workspace.id}
          role={props.workspace.role}
          onCreated={props.onBotCreated}
          onCreateGroup={() => {
            setCreatingGroup(true);
          }}
        />
        <CreateGroupDialog
          workspaceId={props.workspace.id}
          open={creatingGroup}
          onOpenChange={setCreatingGroup}
          onCreated={(group) => {
            props.onBotCreated(`group:${group.id}`);
          }}
        />
        {agentSettings !== undefined && (
          <IconButton
            label={agentSettings.open ? 'Hide agent settings' : 'Agent settings'}
            icon={SlidersHorizontal}
            pressed={agentSettings.open}
            onClick={props.onToggleAgentSettings}
          />
        )}
        {props.computer !== undefined && (
          <ComputerToggle
            open={props.computer.open}
            live={props.computer.live}
            onClick={() => {
              props.onToggleComputer?.();
            }}
          />
        )}
        <Bell
          userId={props.session.user.id}
          workspaceId={props.workspace.id}
          onWorkspaceSettings={props.onWorkspaceSettings}
          moves={navigation}
        />
        <AccountMenu session={props.session} onProfile={props.onProfile} />
      </div>
      <WindowControls />
    </header>
  );
}
