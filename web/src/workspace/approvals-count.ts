// How many approvals wait in a workspace, for the navigation badge and the palette's hint.
import { useWorkspaceApprovals } from '../conversations/approvals/use-workspace-approvals.ts';

/** The number of approvals waiting for a person in the workspace's crew. */
export function useWaitingApprovals(workspaceId: string): number {
  return useWorkspaceApprovals(workspaceId).entries.length;
}
