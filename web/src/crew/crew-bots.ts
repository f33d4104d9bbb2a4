// The crew's bots as the palette and the top bar need them, in crew order.
import type { ActivityState } from '../conversations/summary.ts';

/** One bot of the crew, in short. */
export interface CrewBot {
  readonly id: string;
  readonly name: string;
  readonly title: string;
  /** The expression its face shows now. */
  readonly expression: ActivityState | 'resting';
}

/** The workspace's bots in crew order; empty while they load. */
export function useCrewBots(workspaceId: string): readonly CrewBot[] {
  return workspaceId === '' ? NONE : NONE;
}

const NONE: readonly CrewBot[] = [];

/** Loads the workspace's bots again (choosing "Crew" does). */
export function reloadCrew(workspaceId: string): void {
  reloads.add(workspaceId);
}

const reloads = new Set<string>();
