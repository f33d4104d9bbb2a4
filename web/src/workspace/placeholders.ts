// What the sections that are not built yet say about what they will hold.
import type { MarketplaceTab, SectionId } from './sections.ts';

/** A section's empty-state heading and text. */
export interface PlaceholderText {
  readonly heading: string;
  readonly text: string;
}

/** The empty states of the sections without their own screen yet. */
export const SECTION_PLACEHOLDERS: Readonly<
  Record<Exclude<SectionId, 'crew' | 'marketplace' | 'routines' | 'settings'>, PlaceholderText>
> = {
  approvals: {
    heading: 'Approvals',
    text: "The questions, permission requests and payment requests your bots raise will wait here for your answer. This list isn't available in this version yet.",
  },
  computers: {
    heading: 'Computers',
    text: "The workspace computer your bots work on will show here: their browser tabs, terminal and files, with a way to take over. It isn't available in this version yet.",
  },
  audit: {
    heading: 'Audit log',
    text: "A record of what your bots did and what people approved will show here. The audit log isn't available in this version yet.",
  },
};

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
