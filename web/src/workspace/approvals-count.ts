// How many approvals wait in a workspace, for the navigation badge and the palette's hint.

/**
 * The number of approvals waiting for a person in the workspace. There is no approvals list in
 * the interface yet, so nothing can be waiting and the count stays 0; when the list arrives it
 * feeds this number and the badge and hint follow without other changes.
 */
export function useWaitingApprovals(workspaceId: string): number {
  return workspaceId === '' ? 0 : 0;
}
