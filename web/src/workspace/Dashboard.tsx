import { useEffect, useRef } from 'react';
import { useConversationSummaries } from '../conversations/summary.ts';
import { BotActivityContext } from '../crew/activity.ts';
import { useActiveWorkspace } from '../state/workspaces.ts';
import type { SessionRecord } from '../session/store.ts';
import WorkspaceScreen from './WorkspaceScreen.tsx';

/** Props of {@link Dashboard}. */
export interface DashboardProps {
  readonly session: SessionRecord;
  /** The list, loaded afresh, holds no workspace to open. */
  readonly onNoWorkspace: () => void;
  /** Starts the new-workspace flow. */
  readonly onNewWorkspace: () => void;
}

/** The `dashboard` screen: the workspace screen of the active workspace, built anew per workspace. */
export default function Dashboard({ session, onNoWorkspace, onNewWorkspace }: DashboardProps) {
  const { list, workspace, reload } = useActiveWorkspace(session.user.id);
  const reloaded = useRef(false);

  useEffect(() => {
    if (list.state !== 'loaded' || workspace !== undefined) {
      return;
    }
    // A list read from the cache may predate a workspace made a moment ago: ask once more, and
    // decide there is none only on a list that arrived after asking.
    if (!reloaded.current) {
      reloaded.current = true;
      reload();
    } else {
      onNoWorkspace();
    }
  }, [list, workspace, reload, onNoWorkspace]);

  if (workspace === undefined) {
    return (
      <p className="korvi-visually-hidden" role="status">
        Opening your workspace…
      </p>
    );
  }
  // The crew's faces and previews come from the conversations, which the crew may not reach.
  return (
    <BotActivityContext value={useConversationSummaries}>
      <WorkspaceScreen
        key={workspace.id}
        session={session}
        workspace={workspace}
        onNewWorkspace={onNewWorkspace}
      />
    </BotActivityContext>
  );
}
