// Following a workspace's change events through the page's conversation hub. Events arrive once
// the chat socket is connected; following is accepted before that and simply waits.
import type { WorkspaceFollower } from './hub/hub.ts';
import { conversationHub } from './hubs.ts';

export type { WorkspaceFollower } from './hub/hub.ts';

/** Follows a workspace's change events; returns the function that stops following. */
export function followWorkspace(workspaceId: string, follower: WorkspaceFollower): () => void {
  return conversationHub().follow(workspaceId, follower);
}
