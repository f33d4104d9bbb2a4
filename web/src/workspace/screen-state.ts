// The workspace screen's state and every change to it, as one pure reducer so the history
// follows each move in the same step that makes it.
import type { SettingsPageId } from '../admin/settings/settings-pages.ts';
import { record, startHistory, step, type NavEntry, type NavHistory } from './history.ts';
import { dragTo, keyResize, type PanelSize, type ResizeKey } from './panel-width.ts';
import {
  AGENT_PANEL,
  isResizable,
  PANELS,
  type AgentPanelTab,
  type MarketplaceTab,
  type ResizableSection,
  type SectionId,
} from './sections.ts';

/** Where a routine's activity should open. */
export interface RoutineFocus {
  readonly routineId: string;
  readonly turnId: string | undefined;
  /** When the focus was asked for, so asking twice for the same run still moves. */
  readonly at: number;
}

/** Everything the workspace screen remembers while it lives. */
export interface ScreenState {
  readonly section: SectionId;
  readonly marketplaceTab: MarketplaceTab;
  readonly settingsPage: SettingsPageId;
  readonly agentId: string | undefined;
  readonly paletteOpen: boolean;
  readonly paused: boolean;
  readonly panels: Readonly<Record<ResizableSection, PanelSize>>;
  /** Whether the agent panel beside the bot's conversation is open. */
  readonly agentSettingsOpen: boolean;
  /** The agent panel's chosen tab; it stays when another bot is chosen. */
  readonly agentPanelTab: AgentPanelTab;
  readonly agentPanelWidth: number;
  readonly routineFocus: RoutineFocus | undefined;
  readonly history: NavHistory;
}

/** A change to the screen. */
export type ScreenAction =
  | {
      readonly type: 'go';
      readonly section: SectionId;
      readonly tab?: MarketplaceTab;
      readonly fromPalette?: boolean;
    }
  | { readonly type: 'talk'; readonly agentId: string }
  /** Closes the conversation shown, as when its group was left or deleted. */
  | { readonly type: 'close-conversation' }
  | { readonly type: 'settings-page'; readonly page: SettingsPageId }
  /** A payment or portal page sent the person back. */
  | { readonly type: 'billing-return' }
  | { readonly type: 'marketplace-tab'; readonly tab: MarketplaceTab }
  | {
      readonly type: 'focus-routine';
      readonly routineId: string;
      readonly turnId?: string;
      readonly at: number;
    }
  | { readonly type: 'back' }
  | { readonly type: 'forward' }
  | { readonly type: 'palette'; readonly open: boolean }
  | { readonly type: 'toggle-palette' }
  | { readonly type: 'toggle-pause' }
  | { readonly type: 'toggle-panel' }
  | { readonly type: 'drag-panel'; readonly section: ResizableSection; readonly width: number }
  | { readonly type: 'key-panel'; readonly section: ResizableSection; readonly key: ResizeKey }
  | { readonly type: 'agent-settings'; readonly open: boolean; readonly tab?: AgentPanelTab }
  | { readonly type: 'agent-panel-tab'; readonly tab: AgentPanelTab }
  | { readonly type: 'drag-agent-panel'; readonly width: number }
  | { readonly type: 'key-agent-panel'; readonly key: ResizeKey };

/** The entry of the history that a state shows. */
export function entryOf(state: Omit<ScreenState, 'history'>): NavEntry {
  return {
    section: state.section,
    agentId: state.agentId,
    marketplaceTab: state.marketplaceTab,
    settingsTab: state.settingsPage,
  };
}

/** The state a freshly shown workspace starts in. */
export function initialScreenState(): ScreenState {
  const base: Omit<ScreenState, 'history'> = {
    section: 'crew',
    marketplaceTab: 'bots',
    settingsPage: 'billing',
    agentId: undefined,
    paletteOpen: false,
    paused: false,
    panels: {
      crew: { width: PANELS.crew.initial, collapsed: false },
      approvals: { width: PANELS.approvals.initial, collapsed: false },
      marketplace: { width: PANELS.marketplace.initial, collapsed: false },
      settings: { width: PANELS.settings.initial, collapsed: false },
    },
    agentSettingsOpen: false,
    agentPanelTab: 'settings',
    agentPanelWidth: AGENT_PANEL.initial,
    routineFocus: undefined,
  };
  return { ...base, history: startHistory(entryOf(base)) };
}

// A move made by something other than Back or Forward: the new place joins the history.
function moved(state: ScreenState): ScreenState {
  const settled: ScreenState =
    state.section === 'routines' ? state : { ...state, routineFocus: undefined };
  return { ...settled, history: record(settled.history, entryOf(settled)) };
}

function travel(state: ScreenState, by: -1 | 1): ScreenState {
  const history = step(state.history, by);
  const entry = history.entries[history.index];
  if (history === state.history || entry === undefined) {
    return state;
  }
  return {
    ...state,
    section: entry.section,
    marketplaceTab: entry.marketplaceTab,
    settingsPage: entry.settingsTab,
    agentId: entry.agentId ?? state.agentId,
    agentSettingsOpen: false,
    routineFocus: entry.section === 'routines' ? state.routineFocus : undefined,
    history,
  };
}

/** Applies one change. */
export function screenReducer(state: ScreenState, action: ScreenAction): ScreenState {
  switch (action.type) {
    case 'go':
      return moved({
        ...state,
        section: action.section,
        marketplaceTab: action.tab ?? state.marketplaceTab,
        agentSettingsOpen: false,
        paletteOpen: action.fromPalette === true ? false : state.paletteOpen,
      });
    case 'talk':
      return moved({ ...state, section: 'crew', agentId: action.agentId, paletteOpen: false });
    case 'close-conversation':
      return { ...state, agentId: undefined, agentSettingsOpen: false };
    case 'settings-page':
      return moved({ ...state, section: 'settings', settingsPage: action.page });
    case 'billing-return':
      // Usage is where top-ups start; coming back from paying for one should stay there.
      if (state.section === 'settings' && state.settingsPage === 'usage') {
        return state;
      }
      return moved({ ...state, section: 'settings', settingsPage: 'billing' });
    case 'marketplace-tab':
      return moved({ ...state, section: 'marketplace', marketplaceTab: action.tab });
    case 'focus-routine':
      return moved({
        ...state,
        section: 'routines',
        agentSettingsOpen: false,
        paletteOpen: false,
        routineFocus: { routineId: action.routineId, turnId: action.turnId, at: action.at },
      });
    case 'back':
      return travel(state, -1);
    case 'forward':
      return travel(state, 1);
    case 'palette':
      return { ...state, paletteOpen: action.open };
    case 'toggle-palette':
      return { ...state, paletteOpen: !state.paletteOpen };
    case 'toggle-pause':
      return { ...state, paused: !state.paused };
    case 'toggle-panel': {
      const { section } = state;
      if (!isResizable(section)) {
        return state;
      }
      const size = state.panels[section];
      return {
        ...state,
        panels: { ...state.panels, [section]: { ...size, collapsed: !size.collapsed } },
      };
    }
    case 'drag-panel':
      return {
        ...state,
        panels: { ...state.panels, [action.section]: dragTo(PANELS[action.section], action.width) },
      };
    case 'key-panel':
      return {
        ...state,
        panels: {
          ...state.panels,
          [action.section]: keyResize(
            PANELS[action.section],
            state.panels[action.section],
            action.key,
          ),
        },
      };
    case 'agent-settings':
      return {
        ...state,
        agentSettingsOpen: action.open,
        agentPanelTab: action.tab ?? state.agentPanelTab,
      };
    case 'agent-panel-tab':
      return { ...state, agentPanelTab: action.tab };
    case 'drag-agent-panel':
      return { ...state, agentPanelWidth: dragTo(AGENT_PANEL, action.width).width };
    case 'key-agent-panel': {
      const size = { width: state.agentPanelWidth, collapsed: false };
      return { ...state, agentPanelWidth: keyResize(AGENT_PANEL, size, action.key).width };
    }
  }
}
