// The person's workspace list: loaded once per person through the page cache, with the active
// workspace picked from it and changes (a new workspace, a payment, a joined invite) shared by
// every screen that shows it.
import { useCallback, useEffect, useState } from 'react';
import {
  organizationsApi,
  wireWorkspace,
  type WireInvite,
  type WireWorkspace,
} from '../lib/api/organizations.ts';
import { array, decode } from '../lib/decode.ts';
import { pageCache } from './cache.ts';
import { readWorkspaceChoice, writeWorkspaceChoice } from './workspace-choice.ts';

/** Where loading the workspace list stands. */
export type WorkspaceList =
  | { readonly state: 'loading' }
  | { readonly state: 'failed'; readonly error: unknown }
  | {
      readonly state: 'loaded';
      /** The usable workspaces: active memberships whose plan is paid for. */
      readonly workspaces: readonly WireWorkspace[];
      /** Every workspace the service listed, unpaid ones included. */
      readonly all: readonly WireWorkspace[];
    };

const listKey = (userId: string): string => `workspaces:${userId}`;

/** Active memberships whose plan is paid for, in the service's order. */
export function usableWorkspaces(all: readonly WireWorkspace[]): WireWorkspace[] {
  return all.filter((w) => w.status === 'ACTIVE' && w.pending_payment !== true);
}

/** The owner's first unpaid workspace, which onboarding offers to pay for. */
export function pendingWorkspace(all: readonly WireWorkspace[]): WireWorkspace | undefined {
  return all.find(
    (w) => w.status === 'ACTIVE' && w.pending_payment !== false && w.role === 'OWNER',
  );
}

/** The workspace to open: the one last chosen by this person when still listed, else the first. */
export function activeWorkspace(
  workspaces: readonly WireWorkspace[],
  chosenId: string | undefined,
): WireWorkspace | undefined {
  return workspaces.find((workspace) => workspace.id === chosenId) ?? workspaces[0];
}

/** The workspace an accepted invite opens. */
export function workspaceOfInvite(invite: WireInvite): WireWorkspace {
  return {
    id: invite.organization_id,
    name: invite.organization_name,
    type: invite.organization_type === 'INDIVIDUAL' ? 'INDIVIDUAL' : 'TEAM',
    role: invite.role,
    status: 'ACTIVE',
    pending_payment: false,
    created_at: invite.invited_at,
  };
}

type ListListener = (all: readonly WireWorkspace[]) => void;
const listListeners = new Map<string, Set<ListListener>>();

function cachedList(userId: string): readonly WireWorkspace[] | undefined {
  // The list may have been kept by an earlier build of the page, so it is read like an answer.
  const cached = decode(array(wireWorkspace), pageCache.read(listKey(userId), true));
  return cached.ok ? cached.value : undefined;
}

function storeList(userId: string, all: readonly WireWorkspace[]): void {
  pageCache.write(listKey(userId), all, true);
  for (const listener of [...(listListeners.get(userId) ?? [])]) {
    listener(all);
  }
}

/** Puts a workspace at the front of the person's list, replacing one with its id, and selects it. */
export function addWorkspace(userId: string, workspace: WireWorkspace): void {
  const added: WireWorkspace = { ...workspace, status: workspace.status || 'ACTIVE' };
  storeList(userId, [added, ...(cachedList(userId) ?? []).filter((w) => w.id !== workspace.id)]);
  chooseWorkspace(userId, workspace.id);
}

/** Marks a workspace of the person's list as paid for. */
export function markPaid(userId: string, orgId: string): void {
  storeList(
    userId,
    (cachedList(userId) ?? []).map((w) => (w.id === orgId ? { ...w, pending_payment: false } : w)),
  );
}

/** Adds the workspace of an accepted invite and selects it. */
export function joinedWorkspace(userId: string, invite: WireInvite): void {
  addWorkspace(userId, workspaceOfInvite(invite));
}

/** Any active workspace of the person with this id, paid or not. */
export function findWorkspace(userId: string, orgId: string): WireWorkspace | undefined {
  return cachedList(userId)?.find((w) => w.id === orgId && w.status === 'ACTIVE');
}

/** Loads the signed-in person's workspaces; `reload` asks the service again. */
export function useWorkspaceList(userId: string): { list: WorkspaceList; reload: () => void } {
  const key = listKey(userId);
  const [attempt, setAttempt] = useState(0);
  const [list, setList] = useState<WorkspaceList>(() => {
    const cached = cachedList(userId);
    return cached === undefined ? { state: 'loading' } : loaded(cached);
  });

  useEffect(() => {
    const listener: ListListener = (all) => {
      setList(loaded(all));
    };
    const listeners = listListeners.get(userId) ?? new Set<ListListener>();
    listeners.add(listener);
    listListeners.set(userId, listeners);
    return () => {
      listeners.delete(listener);
    };
  }, [userId]);

  useEffect(() => {
    let current = true;
    const request =
      attempt === 0
        ? pageCache.singleFlight(key, () => organizationsApi.list())
        : organizationsApi.list();
    request.then(
      (workspaces) => {
        if (current) {
          storeList(userId, workspaces);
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
  }, [key, userId, attempt]);

  const reload = useCallback(() => {
    setList((was) => (was.state === 'failed' ? { state: 'loading' } : was));
    setAttempt((n) => n + 1);
  }, []);
  return { list, reload };
}

function loaded(all: readonly WireWorkspace[]): WorkspaceList {
  return { state: 'loaded', workspaces: usableWorkspaces(all), all };
}

/** The active workspace id remembered for a person, if any. */
export function rememberedWorkspace(userId: string): string | undefined {
  return memoryChoice?.userId === userId ? memoryChoice.orgId : readWorkspaceChoice(userId);
}

type ChoiceListener = () => void;
const choiceListeners = new Set<ChoiceListener>();
let memoryChoice: { userId: string; orgId: string } | undefined;

/** Makes a workspace the active one for a person; every screen using the choice follows. */
export function chooseWorkspace(userId: string, orgId: string): void {
  memoryChoice = { userId, orgId };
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
