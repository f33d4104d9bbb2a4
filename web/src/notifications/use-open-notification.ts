// Opening a notification from a toast or the bell: read it, drop its toast, then move the screen.
import { useCallback } from 'react';
import { chooseWorkspace, findWorkspace } from '../state/workspaces.ts';
import { useWorkspaceNavigation } from '../workspace/navigation.ts';
import { targetOf } from './open-target.ts';
import type { WireNotification } from './records.ts';

/** What opening needs from the screen it happens on. */
export interface OpenContext {
  readonly userId: string;
  readonly workspaceId: string;
  readonly markRead: (id: string) => void;
  /** Shows the workspaces tab of the settings. */
  readonly onWorkspaceSettings: () => void;
  readonly dropToast?: (id: string) => void;
}

/** A function that opens a notification's target. */
export function useOpenNotification(context: OpenContext): (n: WireNotification) => void {
  const navigation = useWorkspaceNavigation();
  const { userId, workspaceId, markRead, onWorkspaceSettings, dropToast } = context;
  return useCallback(
    (n: WireNotification) => {
      markRead(n.id);
      dropToast?.(n.id);
      const target = targetOf(
        n,
        workspaceId,
        (orgId) => findWorkspace(userId, orgId) !== undefined,
      );
      switch (target.kind) {
        case 'group':
          navigation.talkTo(`group:${target.groupId}`);
          return;
        case 'switch':
          chooseWorkspace(userId, target.orgId);
          return;
        case 'routine':
          navigation.focusRoutineRun(target.routineId, target.turnId);
          return;
        case 'invites':
          onWorkspaceSettings();
          return;
        case 'crew':
          if (target.botId === undefined) {
            navigation.goTo('crew');
          } else {
            navigation.talkTo(target.botId);
          }
      }
    },
    [navigation, userId, workspaceId, markRead, onWorkspaceSettings, dropToast],
  );
}
