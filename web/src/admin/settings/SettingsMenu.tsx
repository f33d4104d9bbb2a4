import type { SettingsPageId } from './settings-pages.ts';

/** Props of {@link SettingsMenu}. */
export interface SettingsMenuProps {
  readonly page: SettingsPageId;
  readonly onSelect: (page: SettingsPageId) => void;
  /** Drawn 68 pixels wide: icons only. */
  readonly collapsed: boolean;
}

/** The navigation titled "Settings" in the settings section's side panel. */
export default function SettingsMenu({ collapsed }: SettingsMenuProps) {
  return <nav aria-label="Settings" data-collapsed={collapsed} />;
}
