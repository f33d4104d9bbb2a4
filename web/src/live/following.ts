// Following workspaces: who wants which workspace's change events, the subscription sent when a
// workspace is first followed, and the re-subscription every 300 seconds while any is followed.
import type { FrameOf } from './frames.ts';
import type { Timers } from './chat-socket.ts';

/** How often followed workspaces are subscribed again, in milliseconds. */
export const RESUBSCRIBE_MS = 300_000;

/** What a follower of a workspace wants to hear about; every handler is optional. */
export interface WorkspaceFollower {
  readonly onAgentsChanged?: () => void;
  readonly onRoutinesChanged?: (frame: FrameOf<'routines_changed'>) => void;
  readonly onPagesChanged?: (frame: FrameOf<'page_changed'>) => void;
  readonly onGroupsChanged?: () => void;
  readonly onDepartmentsChanged?: () => void;
  readonly onPinsChanged?: () => void;
  /** The connection came back after a loss: whatever was missed must be reloaded. */
  readonly onResync?: () => void;
}

/** The socket operations following needs. */
export interface Subscriptions {
  readonly subscribe: (workspaceId: string) => void;
  /** Forgets a subscription so it is not sent again after a reconnect; nothing is sent. */
  readonly unsubscribe: (workspaceId: string) => void;
}

/** The followers of every workspace. */
export interface Following {
  readonly follow: (workspaceId: string, follower: WorkspaceFollower) => () => void;
  /** Calls `tell` with every follower of a workspace. */
  readonly tell: (workspaceId: string, tell: (follower: WorkspaceFollower) => void) => void;
  /** Tells every follower to reload what it may have missed. */
  readonly resync: () => void;
  /** Forgets every follower and stops re-subscribing. */
  readonly clear: () => void;
}

/** Makes the followers' registry over the socket's subscriptions. */
export function createFollowing(socket: Subscriptions, timers: Timers): Following {
  const followers = new Map<string, Set<WorkspaceFollower>>();
  let resubscribeTimer: unknown;

  const resubscribe = (): void => {
    resubscribeTimer = timers.setTimeout(() => {
      for (const workspaceId of followers.keys()) {
        socket.subscribe(workspaceId);
      }
      resubscribe();
    }, RESUBSCRIBE_MS);
  };

  const stopResubscribing = (): void => {
    if (resubscribeTimer !== undefined) {
      timers.clearTimeout(resubscribeTimer);
      resubscribeTimer = undefined;
    }
  };

  return {
    follow: (workspaceId, follower) => {
      let set = followers.get(workspaceId);
      if (set === undefined) {
        set = new Set();
        followers.set(workspaceId, set);
        socket.subscribe(workspaceId);
        if (resubscribeTimer === undefined) {
          resubscribe();
        }
      }
      set.add(follower);
      const mine = set;
      return () => {
        mine.delete(follower);
        if (mine.size > 0 || followers.get(workspaceId) !== mine) {
          return;
        }
        followers.delete(workspaceId);
        socket.unsubscribe(workspaceId);
        if (followers.size === 0) {
          stopResubscribing();
        }
      };
    },
    tell: (workspaceId, tell) => {
      for (const follower of [...(followers.get(workspaceId) ?? [])]) {
        tell(follower);
      }
    },
    resync: () => {
      for (const set of [...followers.values()]) {
        for (const follower of [...set]) {
          follower.onResync?.();
        }
      }
    },
    clear: () => {
      followers.clear();
      stopResubscribing();
    },
  };
}
