// The names of a workspace's routines, for screens below the routines area that name a routine.
import { useMemo } from 'react';
import { useRoutines } from '../routines/use-routines.ts';

/** The workspace's routines' names by id; empty until they load. */
export function useRoutineNames(workspaceId: string): ReadonlyMap<string, string> {
  const { list } = useRoutines(workspaceId);
  return useMemo(() => new Map(list.map((routine) => [routine.id, routine.name])), [list]);
}
