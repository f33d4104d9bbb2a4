// The approvals of the current workspace: entries of its crew's bots, with the bots to name them.
import { useMemo } from 'react';
import { useCrew } from '../../crew/crew-store.ts';
import type { WireAgent } from '../../crew/wire.ts';
import { useApprovals, type WorkspaceApprovals } from './approvals-store.ts';

/** The workspace's approvals and its bots by id. */
export interface WorkspaceApprovalsView extends WorkspaceApprovals {
  readonly bots: ReadonlyMap<string, WireAgent>;
}

/** The approvals waiting on the person in a workspace, polled while any screen reads them. */
export function useWorkspaceApprovals(workspaceId: string): WorkspaceApprovalsView {
  const crew = useCrew(workspaceId);
  const ids = useMemo(
    () => (crew.loaded ? crew.agents.map((bot) => bot.id) : undefined),
    [crew.loaded, crew.agents],
  );
  const approvals = useApprovals(ids);
  const bots = useMemo(() => new Map(crew.agents.map((bot) => [bot.id, bot])), [crew.agents]);
  return { ...approvals, bots };
}
