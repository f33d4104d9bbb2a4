// A workspace's bots: cached across restarts, following the workspace's change events.
import { useSyncExternalStore } from 'react';
import { followWorkspace } from '../live/page.ts';
import { agentsApi } from '../lib/api/agents.ts';
import { sessionRegistry, type Retirable } from '../session/per-session.ts';
import { burstReloader, createListStore, type ListStore } from './list-store.ts';
import type { WireAgent } from './wire.ts';

/** The crew store of one workspace. */
export interface CrewStore {
  readonly list: ListStore<readonly WireAgent[]>;
  /** Puts a new bot first, dropping an older entry with the same id. */
  readonly added: (bot: WireAgent) => void;
  /** Replaces a bot by id. */
  readonly changed: (bot: WireAgent) => void;
  /** Drops a bot. */
  readonly removed: (id: string) => void;
}

// Another person may sign in next: each workspace's crew starts over, loading and following anew.
const stores = sessionRegistry<CrewStore>();

/** The crew store of a workspace, made (and following its events) on first use. */
export function crewStore(org: string): CrewStore {
  return stores.get(org, () => makeCrewStore(org));
}

function makeCrewStore(org: string): Retirable<CrewStore> {
  const list = createListStore<readonly WireAgent[]>(
    `agents:${org}`,
    () => agentsApi.list(org),
    true,
  );
  const current = (): readonly WireAgent[] => list.snapshot().data ?? [];
  const store: CrewStore = {
    list,
    added: (bot) => {
      list.set([bot, ...current().filter((b) => b.id !== bot.id)]);
    },
    changed: (bot) => {
      list.set(current().map((b) => (b.id === bot.id ? bot : b)));
    },
    removed: (id) => {
      list.set(current().filter((b) => b.id !== id));
    },
  };
  const later = burstReloader(() => void list.reload());
  const unfollow = followWorkspace(org, { onAgentsChanged: later, onResync: later });
  return {
    value: store,
    retire: () => {
      unfollow();
      list.dispose();
    },
  };
}

/** What a screen reads of the crew. */
export interface Crew {
  readonly agents: readonly WireAgent[];
  readonly loaded: boolean;
  /** Only while nothing is loaded. */
  readonly error: unknown;
  readonly store: CrewStore;
}

/** The workspace's bots as they are now. */
export function useCrew(org: string): Crew {
  const store = crewStore(org);
  const snap = useSyncExternalStore(store.list.subscribe, store.list.snapshot);
  return {
    agents: snap.data ?? NONE,
    loaded: snap.loaded,
    error: snap.loaded ? undefined : snap.error,
    store,
  };
}

const NONE: readonly WireAgent[] = [];
