import Check from 'lucide-react/icons/check';
import ChevronsUpDown from 'lucide-react/icons/chevrons-up-down';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import { Menu, type MenuEntry } from '../ui/Menu.tsx';
import { badgeLetter, ROLE_LABELS, typeLabel } from './people.ts';
import { useActiveWorkspace } from '../state/workspaces.ts';
import './admin.css';

/** Props of {@link WorkspaceSwitcher}. */
export interface WorkspaceSwitcherProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  /** Starts the new-workspace flow. */
  readonly onNewWorkspace: () => void;
  /** Opens the settings at "Workspaces". */
  readonly onWorkspaceSettings: () => void;
}

/** The top bar's workspace button and its "Workspaces" menu. */
export default function WorkspaceSwitcher({
  session,
  workspace,
  onNewWorkspace,
  onWorkspaceSettings,
}: WorkspaceSwitcherProps) {
  const { list, choose } = useActiveWorkspace(session.user.id);
  const all = list.state === 'loaded' ? list.workspaces : [workspace];
  const entries: MenuEntry[] = [
    ...all.map((w): MenuEntry => ({
      label: `${w.name} ${typeLabel(w.type)} · ${ROLE_LABELS[w.role]}`,
      icon: (
        <span className="korvi-switcher-item">
          <span className="korvi-workspace-badge" aria-hidden="true">
            {badgeLetter(w.name)}
          </span>
          {w.id === workspace.id ? <Check size={14} aria-label="Active" /> : null}
        </span>
      ),
      onSelect: () => {
        if (w.id !== workspace.id) {
          choose(w.id);
        }
      },
    })),
    { kind: 'separator' },
    { label: 'New workspace', onSelect: onNewWorkspace },
    { label: 'Workspace settings', onSelect: onWorkspaceSettings },
  ];
  return (
    <Menu
      trigger={
        <button
          type="button"
          className="korvi-switcher"
          aria-label={`Workspace: ${workspace.name}. Switch or add a workspace`}
        >
          <span className="korvi-workspace-badge" aria-hidden="true">
            {badgeLetter(workspace.name)}
          </span>
          <span className="korvi-switcher-name">{workspace.name}</span>
          <ChevronsUpDown size={14} aria-hidden="true" />
        </button>
      }
      entries={entries}
    />
  );
}
