// The person's workspace list as the start screen needs it: loaded once per person through the
// page cache, with the active workspace picked from it.
import { useCallback, useEffect, useState } from 'react';
import { organizationsApi, type WireWorkspace } from '../lib/api/organizations.ts';
import { pageCache } from '../state/cache.ts';
import { readWorkspaceChoice, writeWorkspaceChoice } from '../state/workspace-choice.ts';

/** Where loading the workspace list stands. */
export type WorkspaceList =
  | { readonly state: 'loading' }
  | { readonly state: 'failed'; readonly error: unknown }
  | { readonly state: 'loaded'; readonly workspaces: readonly WireWorkspace[] };

/** The workspace to open: the one last chosen by this person when still listed, else the first. */
export function activeWorkspace(
  workspaces: readonly WireWorkspace[],
  chosenId: string | undefined,
): WireWorkspace | undefined {
  return workspaces.find((workspace) => workspace.id === chosenId) ?? workspaces[0];
}

/** Loads the signed-in person's workspaces; `reload` tries again after a failure. */
export function useWorkspaceList(userId: string): { list: WorkspaceList; reload: () => void } {
  const key = `workspaces:${userId}`;
  const [attempt, setAttempt] = useState(0);
  const [list, setList] = useState<WorkspaceList>(() => {
    const cached = pageCache.read(key, true);
    return Array.isArray(cached)
      ? { state: 'loaded', workspaces: cached as WireWorkspace[] }
      : { state: 'loading' };
  });

  useEffect(() => {
    let current = true;
    pageCache
      .singleFlight(key, () => organizationsApi.list())
      .then(
        (workspaces) => {
          pageCache.write(key, workspaces, true);
          if (current) {
            setList({ state: 'loaded', workspaces });
          }
        },
        (error: unknown) => {
          if (current) {
            setList((was) => (was.state === 'loaded' ? was : { state: 'failed', error }));
          }
        },
      );
    return () => {
      current = false;
    };
  }, [key, attempt]);

  const reload = useCallback(() => {
    setList({ state: 'loading' });
    setAttempt((n) => n + 1);
  }, []);
  return { list, reload };
}

/** The active workspace id remembered for a person, if any. */
export function rememberedWorkspace(userId: string): string | undefined {
  return readWorkspaceChoice(userId);
}

type ChoiceListener = () => void;
const choiceListeners = new Set<ChoiceListener>();

/** Makes a workspace the active one for a person; every screen using the choice follows. */
export function chooseWorkspace(userId: string, orgId: string): void {
  writeWorkspaceChoice(userId, orgId);
  for (const listener of [...choiceListeners]) {
    listener();
  }
}

/** The person's workspace list with the active workspace, following later choices. */
export function useActiveWorkspace(userId: string): {
  list: WorkspaceList;
  workspace: WireWorkspace | undefined;
  choose: (orgId: string) => void;
  reload: () => void;
} {
  const { list, reload } = useWorkspaceList(userId);
  const [chosen, setChosen] = useState(() => rememberedWorkspace(userId));
  useEffect(() => {
    const listener = (): void => {
      setChosen(rememberedWorkspace(userId));
    };
    choiceListeners.add(listener);
    listener();
    return () => {
      choiceListeners.delete(listener);
    };
  }, [userId]);
  const choose = useCallback(
    (orgId: string) => {
      chooseWorkspace(userId, orgId);
    },
    [userId],
  );
  const workspace = list.state === 'loaded' ? activeWorkspace(list.workspaces, chosen) : undefined;
  return { list, workspace, choose, reload };
}
