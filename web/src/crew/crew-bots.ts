// The crew's bots as the palette and the top bar need them, in crew order.
import { useSyncExternalStore } from 'react';
import type { ActivityState } from '../conversations/summary.ts';
import { crewOrder, previewLine } from './arrange.ts';
import { crewStore } from './crew-store.ts';
import type { WireAgent } from './wire.ts';

/** One bot of the crew, in short. */
export interface CrewBot {
  readonly id: string;
  readonly name: string;
  readonly title: string;
  /** The expression its face shows now. */
  readonly expression: ActivityState | 'resting';
}

const NONE: readonly WireAgent[] = [];

/** The workspace's bots in crew order; empty while they load. */
export function useCrewBots(workspaceId: string): readonly CrewBot[] {
  const store = crewStore(workspaceId);
  const agents = useSyncExternalStore(store.list.subscribe, store.list.snapshot).data ?? NONE;
  return crewOrder(
    agents.map((bot) => ({ bot, lastAt: undefined, message: previewLine(bot, undefined) })),
  ).map(({ bot }) => ({
    id: bot.id,
    name: bot.name,
    title: bot.title,
    expression: 'resting',
  }));
}

/** Loads the workspace's bots again (choosing "Crew" does). */
export function reloadCrew(workspaceId: string): void {
  void crewStore(workspaceId).list.reload();
}
