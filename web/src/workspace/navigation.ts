// How other areas move the workspace screen: a small context the screen provides.
import { createContext, useContext } from 'react';
import type { RoutineFocus } from './screen-state.ts';
import type { MarketplaceTab, SectionId } from './sections.ts';

/** The moves other areas may make on the workspace screen. */
export interface WorkspaceNavigation {
  /** Shows a section (and a marketplace tab) and closes the bot settings panel. */
  readonly goTo: (section: SectionId, tab?: MarketplaceTab) => void;
  /** Shows the crew section with that bot's conversation. */
  readonly talkTo: (botId: string) => void;
  /** Shows the routines section focused on a routine's run. */
  readonly focusRoutineRun: (routineId: string, turnId?: string) => void;
  /** The routine run to open while the routines section shows, if one was asked for. */
  readonly routineFocus: RoutineFocus | undefined;
}

const ignore = (): void => undefined;

/** What areas rendered outside a workspace screen (in tests, say) get: moves do nothing. */
const DETACHED: WorkspaceNavigation = {
  goTo: ignore,
  talkTo: ignore,
  focusRoutineRun: ignore,
  routineFocus: undefined,
};

/** The context the workspace screen fills. */
export const NavigationContext = createContext<WorkspaceNavigation>(DETACHED);

/** The moves of the workspace screen this component is shown in. */
export function useWorkspaceNavigation(): WorkspaceNavigation {
  return useContext(NavigationContext);
}
