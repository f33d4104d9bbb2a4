// The words the computer's screens show for its tabs and files, kept apart from the screens so
// each rule can be checked on its own.
import { inControl, isOwnTab, type ComputerTab } from './records.ts';

/** How many tabs a bot may keep open. */
export const TABS_PER_BOT = 5;

/** Whether an address counts as none. */
export const isBlankUrl = (url: string): boolean => url === '' || url === 'about:blank';

/** The address's host name, or '' when it has none. */
export function hostOf(url: string): string {
  if (isBlankUrl(url)) {
    return '';
  }
  try {
    return new URL(url).host;
  } catch {
    return '';
  }
}

/** A card's second line: the title, else the address's host, else "Blank page". */
export function cardTitle(tab: ComputerTab): string {
  return tab.title.trim() || hostOf(tab.url) || 'Blank page';
}

/** The title, else "Blank page". */
export function titleOrBlank(tab: ComputerTab): string {
  return tab.title.trim() || 'Blank page';
}

/** The owning bot's label with its short label after a middle dot, when it has one. */
export function labelWithShort(tab: ComputerTab): string {
  return tab.short === undefined ? tab.label : `${tab.label} · ${tab.short}`;
}

/** A card's name: "You" for the person's own tab, else the bot's label. */
export function cardName(tab: ComputerTab): string {
  return isOwnTab(tab) ? 'You' : labelWithShort(tab);
}

/** A card's badge. */
export function cardBadge(tab: ComputerTab): string {
  if (isOwnTab(tab)) {
    return 'Your tab';
  }
  return inControl(tab) ? "You're in control" : 'Live';
}

/** The browser view's line under "Browser": whose tab it is and the address unless blank. */
export function browserSubtitle(tab: ComputerTab): string {
  const whose = isOwnTab(tab) ? 'Your tab' : `${labelWithShort(tab)}'s tab`;
  return isBlankUrl(tab.url) ? whose : `${whose} · ${tab.url}`;
}

/** The browser view's badge. */
export function browserBadge(tab: ComputerTab): string {
  if (inControl(tab)) {
    return isOwnTab(tab) ? "You're browsing" : "You're in control";
  }
  return `${tab.label} is driving`;
}

/** The browser view's footer note. */
export function browserFooter(tab: ComputerTab): string {
  if (isOwnTab(tab)) {
    return "Your own tab. Bots don't touch it.";
  }
  return inControl(tab)
    ? `${tab.label} waits while you're in control. Finish the step, then hand it back.`
    : `Watching ${tab.label}. Take over to click and type yourself.`;
}

/** The section header's line of bots at work, e.g. "2 bots working". */
export function botsWorking(tabs: readonly ComputerTab[]): string {
  const bots = new Set(tabs.filter((tab) => !isOwnTab(tab)).map((tab) => tab.owner)).size;
  return `${bots} ${bots === 1 ? 'bot' : 'bots'} working`;
}

/** How many bot tabs the person controls. */
export function withYou(tabs: readonly ComputerTab[]): number {
  return tabs.filter((tab) => !isOwnTab(tab) && inControl(tab)).length;
}

/** The heading of a bot's other tabs, counting every tab it has. */
export function otherTabsHeading(bot: string, count: number): string {
  return `${bot}'s other tabs (${count} of ${TABS_PER_BOT})`;
}

/** A line of the other-tabs list: the bot, its short label, and the title. */
export function otherTabLine(tab: ComputerTab): string {
  return `${labelWithShort(tab)}: ${titleOrBlank(tab)}`;
}

const KIB = 1024;
const MIB = 1024 * 1024;

/** A file size in bytes, KB or MB with one decimal. */
export function fileSize(bytes: number): string {
  if (bytes < KIB) {
    return `${bytes} B`;
  }
  if (bytes < MIB) {
    return `${(bytes / KIB).toFixed(1)} KB`;
  }
  return `${(bytes / MIB).toFixed(1)} MB`;
}
