// The icons of sections, marketplace tabs and settings pages, shared by the bar, titles and menus.
import type { LucideIcon } from 'lucide-react';
import Blocks from 'lucide-react/icons/blocks';
import Bot from 'lucide-react/icons/bot';
import Brain from 'lucide-react/icons/brain';
import Building2 from 'lucide-react/icons/building-2';
import CreditCard from 'lucide-react/icons/credit-card';
import Bell from 'lucide-react/icons/bell';
import Gauge from 'lucide-react/icons/gauge';
import Info from 'lucide-react/icons/info';
import KeyRound from 'lucide-react/icons/key-round';
import LayoutTemplate from 'lucide-react/icons/layout-template';
import Lock from 'lucide-react/icons/lock';
import MessagesSquare from 'lucide-react/icons/messages-square';
import Mic from 'lucide-react/icons/mic';
import Monitor from 'lucide-react/icons/monitor';
import Plug from 'lucide-react/icons/plug';
import Repeat from 'lucide-react/icons/repeat';
import ScrollText from 'lucide-react/icons/scroll-text';
import Settings from 'lucide-react/icons/settings';
import ShieldCheck from 'lucide-react/icons/shield-check';
import Sparkles from 'lucide-react/icons/sparkles';
import Store from 'lucide-react/icons/store';
import UserPen from 'lucide-react/icons/user-pen';
import Users from 'lucide-react/icons/users';
import type { SettingsPageId } from '../admin/settings/settings-pages.ts';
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

/** The icon of each settings page. */
export const PAGE_ICONS: Readonly<Record<SettingsPageId, LucideIcon>> = {
  profile: UserPen,
  members: Users,
  workspaces: Building2,
  integrations: MessagesSquare,
  templates: LayoutTemplate,
  billing: CreditCard,
  usage: Gauge,
  'model-keys': KeyRound,
  security: Lock,
  notifications: Bell,
  voice: Mic,
  memory: Brain,
  about: Info,
};

/** The icon of the marketplace menu's heading. */
export const MARKETPLACE_ICON: LucideIcon = Blocks;
