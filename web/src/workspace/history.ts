// The workspace screen's back and forward history.
import type { SettingsPageId } from '../admin/settings/settings-pages.ts';
import type { MarketplaceTab, SectionId } from './sections.ts';

/** Where the screen stands: the section and what is chosen within it. */
export interface NavEntry {
  readonly section: SectionId;
  /** The active bot (or `group:` + group id) of the crew section. */
  readonly agentId: string | undefined;
  readonly marketplaceTab: MarketplaceTab;
  readonly settingsTab: SettingsPageId;
}

/** The entries visited and the index of the one shown. */
export interface NavHistory {
  readonly entries: readonly NavEntry[];
  readonly index: number;
}

/** Whether two entries show the same place; only what the section shows counts. */
export function sameEntry(a: NavEntry, b: NavEntry): boolean {
  if (a.section !== b.section) {
    return false;
  }
  switch (a.section) {
    case 'crew':
      return a.agentId === b.agentId;
    case 'marketplace':
      return a.marketplaceTab === b.marketplaceTab;
    case 'settings':
      return a.settingsTab === b.settingsTab;
    default:
      return true;
  }
}

/** A history holding only the first entry. */
export function startHistory(entry: NavEntry): NavHistory {
  return { entries: [entry], index: 0 };
}

/**
 * Records a move to `entry`: nothing when it is the current place, otherwise the entries after
 * the current one are dropped and the new one becomes current.
 */
export function record(history: NavHistory, entry: NavEntry): NavHistory {
  const current = history.entries[history.index];
  if (current !== undefined && sameEntry(current, entry)) {
    return history;
  }
  const kept = history.entries.slice(0, history.index + 1);
  return { entries: [...kept, entry], index: kept.length };
}

/** Whether Back can move. */
export function canGoBack(history: NavHistory): boolean {
  return history.index > 0;
}

/** Whether Forward can move. */
export function canGoForward(history: NavHistory): boolean {
  return history.index < history.entries.length - 1;
}

/** Moves the current index by one step back (-1) or forward (+1), never past either end. */
export function step(history: NavHistory, by: -1 | 1): NavHistory {
  const index = Math.min(Math.max(history.index + by, 0), history.entries.length - 1);
  return index === history.index ? history : { ...history, index };
}
