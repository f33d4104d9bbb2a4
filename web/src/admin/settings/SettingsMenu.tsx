import { PAGE_ICONS } from './page-icons.ts';
import { SETTINGS_PAGES, type SettingsPageId } from './settings-pages.ts';
import '../admin.css';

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
          const Icon = PAGE_ICONS[id];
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
