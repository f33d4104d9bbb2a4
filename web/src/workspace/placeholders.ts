// What the marketplace tabs that are not built yet say about what they will hold.
import type { MarketplaceTab } from './sections.ts';

/** A section's empty-state heading and text. */
export interface PlaceholderText {
  readonly heading: string;
  readonly text: string;
}

/** The empty states of the marketplace tabs. */
export const TAB_PLACEHOLDERS: Readonly<Record<MarketplaceTab, PlaceholderText>> = {
  bots: {
    heading: 'Bots',
    text: "Ready-made bots you can hire into your crew will be listed here. The marketplace isn't available in this version yet.",
  },
  skills: {
    heading: 'Skills',
    text: "Skills you can teach your bots will be listed here. They aren't available in this version yet.",
  },
  mcp: {
    heading: 'MCP',
    text: "The apps your crew can work in, with their connections, will be listed here. They aren't available in this version yet.",
  },
};
