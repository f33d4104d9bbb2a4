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
import { SETTINGS_PAGES, type SettingsPageId } from './settings-pages.ts';
import '../admin.css';

const ICONS: Readonly<Record<SettingsPageId, LucideIcon>> = {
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

/** Props of {@link SettingsMenu}. */
export interface SettingsMenuProps {
  readonly page: SettingsPageId;
  readonly onSelect: (page: SettingsPageId) => void;
  /** Drawn 68 pixels wide: icons only. */
  readonly collapsed: boolean;
}

/** The navigation titled "Settings" in the settings section's side panel. */
export default function SettingsMenu({ page, onSelect, collapsed }: SettingsMenuProps) {
  return (
    <nav aria-label="Settings" className="korvi-settings-menu" data-collapsed={collapsed}>
      {!collapsed && <h2 className="korvi-settings-menu-title">Settings</h2>}
      <ul>
        {SETTINGS_PAGES.map(({ id, label }) => {
          const Icon = ICONS[id];
          return (
            <li key={id}>
              <button
                type="button"
                className="korvi-settings-menu-item"
                aria-current={id === page ? 'page' : undefined}
                aria-label={collapsed ? label : undefined}
                title={collapsed ? label : undefined}
                onClick={() => {
                  onSelect(id);
                }}
              >
                <Icon size={16} aria-hidden="true" />
                {!collapsed && <span>{label}</span>}
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
