import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';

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
export default function WorkspaceSwitcher({ workspace }: WorkspaceSwitcherProps) {
  return <span>{workspace.name}</span>;
}
