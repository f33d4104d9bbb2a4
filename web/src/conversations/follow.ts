// Following a workspace's change events. The conversation hub delivers them once the chat socket
// is connected; until then following is accepted and nothing arrives.

/** What a follower of a workspace wants to hear about; every handler is optional. */
export interface WorkspaceFollower {
  readonly onAgentsChanged?: () => void;
  readonly onRoutinesChanged?: (frame: Readonly<Record<string, unknown>>) => void;
  readonly onPagesChanged?: (frame: Readonly<Record<string, unknown>>) => void;
  readonly onGroupsChanged?: () => void;
  readonly onDepartmentsChanged?: () => void;
  readonly onPinsChanged?: () => void;
  /** The connection came back after a loss: whatever was missed must be reloaded. */
  readonly onResync?: () => void;
}

/** Follows a workspace's change events; returns the function that stops following. */
export function followWorkspace(workspaceId: string, follower: WorkspaceFollower): () => void {
  const set = followers.get(workspaceId) ?? new Set<WorkspaceFollower>();
  followers.set(workspaceId, set);
  set.add(follower);
  return () => {
    set.delete(follower);
  };
}

const followers = new Map<string, Set<WorkspaceFollower>>();
