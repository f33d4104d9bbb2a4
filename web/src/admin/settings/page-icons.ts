// The icon of each settings page, shared by the settings menu and the workspace screen's title.
import type { LucideIcon } from 'lucide-react';
import Bell from 'lucide-react/icons/bell';
import Brain from 'lucide-react/icons/brain';
import Building2 from 'lucide-react/icons/building-2';
import CreditCard from 'lucide-react/icons/credit-card';
import Gauge from 'lucide-react/icons/gauge';
import Info from 'lucide-react/icons/info';
import KeyRound from 'lucide-react/icons/key-round';
import LayoutTemplate from 'lucide-react/icons/layout-template';
import Lock from 'lucide-react/icons/lock';
import MessagesSquare from 'lucide-react/icons/messages-square';
import Mic from 'lucide-react/icons/mic';
import UserPen from 'lucide-react/icons/user-pen';
import Users from 'lucide-react/icons/users';
import type { SettingsPageId } from './settings-pages.ts';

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
