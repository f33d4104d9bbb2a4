// The workspace screen's sections, marketplace tabs and resizable side panels.

/** Id of a section of the workspace screen, in navigation-bar order. */
export type SectionId =
  'crew' | 'approvals' | 'computers' | 'routines' | 'audit' | 'marketplace' | 'settings';

/** A section as the navigation bar lists it. */
export interface Section {
  readonly id: SectionId;
  readonly label: string;
  readonly group: 'upper' | 'lower';
}

/** Every section, in navigation-bar order. */
export const SECTIONS: readonly Section[] = [
  { id: 'crew', label: 'Crew', group: 'upper' },
  { id: 'approvals', label: 'Approvals', group: 'upper' },
  { id: 'computers', label: 'Computers', group: 'upper' },
  { id: 'routines', label: 'Routines', group: 'upper' },
  { id: 'audit', label: 'Audit', group: 'upper' },
  { id: 'marketplace', label: 'Marketplace', group: 'lower' },
  { id: 'settings', label: 'Settings', group: 'lower' },
];

/** Id of a marketplace tab. */
export type MarketplaceTab = 'bots' | 'skills' | 'mcp';

/** The marketplace tabs, in menu order. */
export const MARKETPLACE_TABS: readonly { readonly id: MarketplaceTab; readonly label: string }[] =
  [
    { id: 'bots', label: 'Bots' },
    { id: 'skills', label: 'Skills' },
    { id: 'mcp', label: 'MCP' },
  ];

/** The label of a section. */
export function sectionLabel(id: SectionId): string {
  return SECTIONS.find((section) => section.id === id)?.label ?? id;
}

/** The sections whose side panel can be dragged wider or narrower. */
export type ResizableSection = 'crew' | 'approvals' | 'marketplace' | 'settings';

/** Width limits of a resizable panel, in pixels. */
export interface PanelLimits {
  readonly name: string;
  readonly initial: number;
  readonly leastOpen: number;
  readonly greatest: number;
  /** Dragged narrower than this, the panel collapses; 0 for a panel that never collapses. */
  readonly collapseBelow: number;
}

/** Whether a panel can collapse at all. */
export function canCollapse(limits: PanelLimits): boolean {
  return limits.collapseBelow > 0;
}

/** Width of any collapsed side panel, and of the closed crew list. */
export const COLLAPSED_WIDTH = 68;

/** Width of the navigation bar. */
export const NAV_BAR_WIDTH = 56;

/** The limits of each resizable panel. */
export const PANELS: Readonly<Record<ResizableSection, PanelLimits>> = {
  crew: {
    name: 'crew list',
    initial: 272,
    leastOpen: 240,
    greatest: 480,
    collapseBelow: 170,
  },
  approvals: {
    name: 'approvals list',
    initial: 380,
    leastOpen: 300,
    greatest: 560,
    collapseBelow: 200,
  },
  marketplace: {
    name: 'marketplace menu',
    initial: 220,
    leastOpen: 180,
    greatest: 360,
    collapseBelow: 130,
  },
  settings: {
    name: 'settings menu',
    initial: 240,
    leastOpen: 200,
    greatest: 380,
    collapseBelow: 140,
  },
};

/** The agent panel beside a bot's conversation; it is closed rather than collapsed. */
export const AGENT_PANEL: PanelLimits = {
  name: 'agent panel',
  initial: 380,
  leastOpen: 320,
  greatest: 600,
  collapseBelow: 0,
};

/** Id of a tab of the agent panel. */
export type AgentPanelTab = 'settings' | 'computer' | 'files' | 'pages';

/** The agent panel's tabs, in order. */
export const AGENT_PANEL_TABS: readonly { readonly id: AgentPanelTab; readonly label: string }[] = [
  { id: 'settings', label: 'Settings' },
  { id: 'computer', label: 'Computer' },
  { id: 'files', label: 'Files' },
  { id: 'pages', label: 'Pages' },
];

/** Whether a section has a resizable panel. */
export function isResizable(section: SectionId): section is ResizableSection {
  return (
    section === 'crew' ||
    section === 'approvals' ||
    section === 'marketplace' ||
    section === 'settings'
  );
}

/** The name of a section's side panel as its toggle says it, if it has one. */
export function panelName(section: SectionId): string | undefined {
  return isResizable(section) ? PANELS[section].name : undefined;
}
