// The crew's bots as the palette and the top bar need them, in crew order.
import { useMemo, useSyncExternalStore } from 'react';
import type { Expression } from '../faces/expressions.ts';
import { useBotActivities } from './activity.ts';
import { crewOrder, previewLine } from './arrange.ts';
import { crewStore } from './crew-store.ts';
import type { WireAgent } from './wire.ts';

/** One bot of the crew, in short. */
export interface CrewBot {
  readonly id: string;
  readonly name: string;
  readonly title: string;
  /** The expression its face shows now. */
  readonly expression: Exclude<Expression, 'idle'>;
}

const NONE: readonly WireAgent[] = [];

/** The workspace's bots in crew order, with their live expressions; empty while they load. */
export function useCrewBots(workspaceId: string): readonly CrewBot[] {
  const store = crewStore(workspaceId);
  const agents = useSyncExternalStore(store.list.subscribe, store.list.snapshot).data ?? NONE;
  const ids = useMemo(() => agents.map((bot) => bot.id), [agents]);
  const summaries = useBotActivities(ids);
  return useMemo(() => {
    const rows = agents.map((bot, i) => {
      const summary = summaries[i];
      const last = summary?.lastLine;
      return {
        row: { bot, lastAt: last?.at, message: previewLine(bot, last) },
        expression: summary?.activity ?? 'resting',
      };
    });
    const expressions = new Map(rows.map(({ row, expression }) => [row.bot.id, expression]));
    return crewOrder(rows.map(({ row }) => row)).map(({ bot }) => ({
      id: bot.id,
      name: bot.name,
      title: bot.title,
      expression: expressions.get(bot.id) ?? 'resting',
    }));
  }, [agents, summaries]);
}

/** Loads the workspace's bots again (choosing "Crew" does). */
export function reloadCrew(workspaceId: string): void {
  void crewStore(workspaceId).list.reload();
}
