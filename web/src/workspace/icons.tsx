// The icons of sections and marketplace tabs, shared by the bar, titles and menus.
import type { LucideIcon } from 'lucide-react';
import Blocks from 'lucide-react/icons/blocks';
import Bot from 'lucide-react/icons/bot';
import Monitor from 'lucide-react/icons/monitor';
import Plug from 'lucide-react/icons/plug';
import Repeat from 'lucide-react/icons/repeat';
import ScrollText from 'lucide-react/icons/scroll-text';
import Settings from 'lucide-react/icons/settings';
import ShieldCheck from 'lucide-react/icons/shield-check';
import Sparkles from 'lucide-react/icons/sparkles';
import Store from 'lucide-react/icons/store';
import Users from 'lucide-react/icons/users';
import type { MarketplaceTab, SectionId } from './sections.ts';

/** The icon of each section. */
export const SECTION_ICONS: Readonly<Record<SectionId, LucideIcon>> = {
  crew: Users,
  approvals: ShieldCheck,
  computers: Monitor,
  routines: Repeat,
  audit: ScrollText,
  marketplace: Store,
  settings: Settings,
};

/** The icon of each marketplace tab. */
export const TAB_ICONS: Readonly<Record<MarketplaceTab, LucideIcon>> = {
  bots: Bot,
  skills: Sparkles,
  mcp: Plug,
};

/** The icon of the marketplace menu's heading. */
export const MARKETPLACE_ICON: LucideIcon = Blocks;
