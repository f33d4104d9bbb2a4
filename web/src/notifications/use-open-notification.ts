// Opening a notification from a toast or the bell: read it, drop its toast, then move the screen.
// The screen that shows the bell and the toasts hands its moves in, since it sits above this area.
import { useCallback } from 'react';
import { chooseWorkspace, findWorkspace } from '../state/workspaces.ts';
import { targetOf } from './open-target.ts';
import type { WireNotification } from './records.ts';

/** The moves of the screen that opening a notification may make. */
export interface OpenMoves {
  /** Shows a section of the screen. */
  readonly goTo: (section: 'crew') => void;
  /** Shows the crew section with that bot's (or group's) conversation. */
  readonly talkTo: (botId: string) => void;
  /** Shows the routines section focused on a routine's run. */
  readonly focusRoutineRun: (routineId: string, turnId?: string) => void;
}

const ignore = (): void => undefined;

/** What the bell and the toasts get when shown outside a screen that moves (in tests, say). */
export const NO_MOVES: OpenMoves = { goTo: ignore, talkTo: ignore, focusRoutineRun: ignore };

/** What opening needs from the screen it happens on. */
export interface OpenContext {
  readonly userId: string;
  readonly workspaceId: string;
  readonly markRead: (id: string) => void;
  /** Shows the workspaces tab of the settings. */
  readonly onWorkspaceSettings: () => void;
  readonly dropToast?: (id: string) => void;
  readonly moves: OpenMoves;
}

/** A function that opens a notification's target. */
export function useOpenNotification(context: OpenContext): (n: WireNotification) => void {
  const { userId, workspaceId, markRead, onWorkspaceSettings, dropToast, moves } = context;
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
          moves.talkTo(`group:${target.groupId}`);
          return;
        case 'switch':
          chooseWorkspace(userId, target.orgId);
          return;
        case 'routine':
          moves.focusRoutineRun(target.routineId, target.turnId);
          return;
        case 'invites':
          onWorkspaceSettings();
          return;
        case 'crew':
          if (target.botId === undefined) {
            moves.goTo('crew');
          } else {
            moves.talkTo(target.botId);
          }
      }
    },
    [moves, userId, workspaceId, markRead, onWorkspaceSettings, dropToast],
  );
}
