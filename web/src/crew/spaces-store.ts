// Groups, departments and pins of a workspace's crew list.
import { useSyncExternalStore } from 'react';
import { followWorkspace } from '../live/page.ts';
import { departmentsApi, type WireDepartmentList } from '../lib/api/departments.ts';
import { groupsApi } from '../lib/api/groups.ts';
import { pinsApi } from '../lib/api/pins.ts';
import { sessionRegistry, type Retirable } from '../session/per-session.ts';
import { applyDepartment, movePin } from './arrange.ts';
import { createListStore, type ListStore } from './list-store.ts';
import type { PinKind, WireDepartment, WireGroup, WirePin } from './wire.ts';

/** The crew spaces of one workspace. */
export interface SpacesStore {
  readonly groups: ListStore<readonly WireGroup[]>;
  readonly departments: ListStore<WireDepartmentList>;
  readonly pins: ListStore<readonly WirePin[]>;
  /** Pins, unpins and moves resolve false on failure and leave the list as it was. */
  readonly pin: (kind: PinKind, id: string) => Promise<boolean>;
  /** Pins from a dialog, which shows the failure: rejects with it instead of resolving false. */
  readonly addPin: (kind: PinKind, id: string) => Promise<void>;
  readonly unpin: (kind: PinKind, id: string) => Promise<boolean>;
  readonly movePin: (from: number, to: number) => Promise<boolean>;
  readonly moveToDepartment: (
    kind: 'bot' | 'group',
    id: string,
    departmentId: string | undefined,
  ) => Promise<boolean>;
  /** Department dialogs show these failures, so they reject. */
  readonly createDepartment: (name: string) => Promise<void>;
  readonly renameDepartment: (id: string, name: string) => Promise<void>;
  readonly deleteDepartment: (id: string) => Promise<void>;
  /** Puts a created or changed group first in the list, in place of its earlier entry. */
  readonly putGroup: (group: WireGroup) => void;
  /** Drops a group the person left or deleted. */
  readonly dropGroup: (id: string) => void;
}

// Pins are per person and another may sign in next: every workspace's spaces start over.
const stores = sessionRegistry<SpacesStore>();

// Groups come from their own area; a service without them reads as none.
async function loadGroups(org: string): Promise<readonly WireGroup[]> {
  try {
    return await groupsApi.list(org);
  } catch {
    return [];
  }
}

async function attempt(work: () => Promise<unknown>): Promise<boolean> {
  try {
    await work();
    return true;
  } catch {
    return false;
  }
}

/** The crew spaces store of a workspace, made on first use. */
export function spacesStore(org: string): SpacesStore {
  return stores.get(org, () => makeSpacesStore(org));
}

function makeSpacesStore(org: string): Retirable<SpacesStore> {
  const groups = createListStore(`groups:${org}`, () => loadGroups(org), true);
  const departments = createListStore<WireDepartmentList>(
    `departments:${org}`,
    () => departmentsApi.list(org),
    true,
  );
  const pins = createListStore<readonly WirePin[]>(`pins:${org}`, () => pinsApi.list(org), true);
  const deps = (): WireDepartmentList =>
    departments.snapshot().data ?? { departments: [], can_manage: false };
  const putDepartment = (d: WireDepartment): void => {
    departments.set({ ...deps(), departments: applyDepartment(deps().departments, d) });
  };
  const groupList = (): readonly WireGroup[] => groups.snapshot().data ?? [];
  const store: SpacesStore = {
    groups,
    putGroup: (group) => {
      groups.set([group, ...groupList().filter((g) => g.id !== group.id)]);
    },
    dropGroup: (id) => {
      groups.set(groupList().filter((g) => g.id !== id));
    },
    departments,
    pins,
    pin: (kind, id) => attempt(() => store.addPin(kind, id)),
    addPin: async (kind, id) => {
      pins.set(await pinsApi.add(org, kind, id));
    },
    unpin: (kind, id) =>
      attempt(async () => {
        pins.set(await pinsApi.remove(org, kind, id));
      }),
    movePin: async (from, to) => {
      const saved = pins.snapshot().data ?? [];
      const next = movePin(saved, from, to);
      pins.set(next);
      const ok = await attempt(async () => {
        pins.set(
          await pinsApi.order(
            org,
            next.map((p) => ({ kind: p.kind, id: p.id })),
          ),
        );
      });
      if (!ok) {
        pins.set(saved);
      }
      return ok;
    },
    moveToDepartment: (kind, id, departmentId) =>
      attempt(async () => {
        if (departmentId !== undefined) {
          putDepartment(await departmentsApi.place(departmentId, kind, id));
          return;
        }
        const current = deps().departments.find((d) =>
          (kind === 'bot' ? d.bot_ids : d.group_ids).includes(id),
        );
        if (current !== undefined) {
          putDepartment(await departmentsApi.unplace(current.id, kind, id));
        }
      }),
    createDepartment: async (name) => {
      putDepartment(await departmentsApi.create({ org_id: org, name }));
    },
    renameDepartment: async (id, name) => {
      putDepartment(await departmentsApi.update(id, { name }));
    },
    deleteDepartment: async (id) => {
      await departmentsApi.remove(id);
      departments.set({ ...deps(), departments: deps().departments.filter((d) => d.id !== id) });
      pins.set(
        (pins.snapshot().data ?? []).filter((p) => !(p.kind === 'department' && p.id === id)),
      );
    },
  };
  const unfollow = followWorkspace(org, {
    onGroupsChanged: () => void groups.reload(),
    onDepartmentsChanged: () => void departments.reload(),
    onPinsChanged: () => void pins.reload(),
    onResync: () => {
      void groups.reload();
      void departments.reload();
      void pins.reload();
    },
  });
  return {
    value: store,
    retire: () => {
      unfollow();
      for (const list of [groups, departments, pins]) {
        list.dispose();
      }
    },
  };
}

/** What the crew list reads of the spaces. */
export interface Spaces {
  readonly groups: readonly WireGroup[];
  readonly departments: readonly WireDepartment[];
  readonly canManageDepartments: boolean;
  readonly pins: readonly WirePin[];
  readonly isPinned: (kind: PinKind, id: string) => boolean;
  readonly store: SpacesStore;
}

/** The workspace's groups, departments and pins as they are now. */
export function useSpaces(org: string): Spaces {
  const store = spacesStore(org);
  const groups = useSyncExternalStore(store.groups.subscribe, store.groups.snapshot).data;
  const deps = useSyncExternalStore(store.departments.subscribe, store.departments.snapshot).data;
  const pins = useSyncExternalStore(store.pins.subscribe, store.pins.snapshot).data ?? NO_PINS;
  return {
    groups: groups ?? NO_GROUPS,
    departments: deps?.departments ?? NO_DEPARTMENTS,
    canManageDepartments: deps?.can_manage ?? false,
    pins,
    isPinned: (kind, id) => pins.some((p) => p.kind === kind && p.id === id),
    store,
  };
}

const NO_GROUPS: readonly WireGroup[] = [];
const NO_DEPARTMENTS: readonly WireDepartment[] = [];
const NO_PINS: readonly WirePin[] = [];
