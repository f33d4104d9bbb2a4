// The routines of one workspace, kept in name order, following the service's change events.
import { createListStore, type ListSnapshot } from '../crew/list-store.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { routinesApi, type WireRoutine, type WireRoutineChange } from '../lib/api/routines.ts';
import { followWorkspace } from '../live/page.ts';
import type { WorkspaceFollower } from '../live/following.ts';
import { sessionRegistry, type Retirable } from '../session/per-session.ts';
import { routineFromWire, type Routine } from './routine.ts';

const collator = new Intl.Collator();

/** The routines in name order, as the platform's locale compares names. */
export function sortRoutines(list: readonly Routine[]): readonly Routine[] {
  return [...list].sort((a, b) => collator.compare(a.name, b.name));
}

/** The list with `routine` added, or replacing the one with its id. */
export function putRoutine(list: readonly Routine[], routine: Routine): readonly Routine[] {
  return sortRoutines([...list.filter((r) => r.id !== routine.id), routine]);
}

/** The list without the routine `id`. */
export function dropRoutine(list: readonly Routine[], id: string): readonly Routine[] {
  return list.filter((r) => r.id !== id);
}

/** The calls the store makes. */
export interface RoutinesCalls {
  readonly list: (org: string) => Promise<readonly WireRoutine[]>;
  readonly update: (id: string, change: WireRoutineChange) => Promise<WireRoutine>;
}

/** A workspace's routines and the changes screens make to the list. */
export interface RoutinesStore {
  readonly snapshot: () => ListSnapshot<readonly Routine[]>;
  readonly subscribe: (listener: () => void) => () => void;
  readonly reload: () => Promise<void>;
  /** A routine the person made. */
  readonly added: (routine: Routine) => void;
  /** A routine's new record, after a save or a run. */
  readonly changed: (routine: Routine) => void;
  /** A routine that was deleted. */
  readonly removed: (id: string) => void;
  /**
   * Switches a routine on or off at once and sends it; on failure the previous record comes back
   * and the promise gives the sentence to show, which is undefined on success.
   */
  readonly setEnabled: (routine: Routine, on: boolean) => Promise<string | undefined>;
}

/** Makes the store of `org` over the given calls, following its events through `follow`. */
export function createRoutinesStore(
  org: string,
  calls: RoutinesCalls,
  follow: (org: string, follower: WorkspaceFollower) => () => void,
): Retirable<RoutinesStore> {
  const list = createListStore<readonly Routine[]>(
    `routines:${org}`,
    async () => sortRoutines((await calls.list(org)).map(routineFromWire)),
    false,
  );
  const current = (): readonly Routine[] => list.snapshot().data ?? [];
  const put = (routine: Routine): void => {
    list.set(putRoutine(current(), routine));
  };
  const remove = (id: string): void => {
    list.set(dropRoutine(current(), id));
  };
  const unfollow = follow(org, {
    onRoutinesChanged: (frame) => {
      if (frame.routine !== undefined) {
        put(routineFromWire(frame.routine));
      } else if (frame.routine_id !== undefined) {
        remove(frame.routine_id);
      }
    },
    onResync: () => void list.reload(),
  });
  const store: RoutinesStore = {
    snapshot: list.snapshot,
    subscribe: list.subscribe,
    reload: list.reload,
    added: put,
    changed: put,
    removed: remove,
    setEnabled: async (routine, on) => {
      put({ ...routine, enabled: on, pausedReason: on ? null : routine.pausedReason });
      try {
        put(routineFromWire(await calls.update(routine.id, { enabled: on })));
        return undefined;
      } catch (error: unknown) {
        put(routine);
        return `Couldn't turn ${routine.name} ${on ? 'on' : 'off'}. ${errorMessage(error)}`;
      }
    },
  };
  return {
    value: store,
    retire: () => {
      unfollow();
      list.dispose();
    },
  };
}

// Another person may sign in next: every workspace's routines start over with the session.
const stores = sessionRegistry<RoutinesStore>();

/** The routines store of a workspace, made on first use. */
export function routinesStore(org: string): RoutinesStore {
  return stores.get(org, () => createRoutinesStore(org, routinesApi, followWorkspace));
}
