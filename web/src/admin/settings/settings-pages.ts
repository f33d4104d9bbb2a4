// The settings pages, in the order of the settings menu.

/** Id of a settings page. */
export type SettingsPageId =
  | 'profile'
  | 'members'
  | 'workspaces'
  | 'integrations'
  | 'templates'
  | 'billing'
  | 'usage'
  | 'model-keys'
  | 'security'
  | 'notifications'
  | 'voice'
  | 'memory'
  | 'about';

/** A settings page as the menu lists it. */
export interface SettingsPageEntry {
  readonly id: SettingsPageId;
  readonly label: string;
}

/** Every settings page, in menu order. */
export const SETTINGS_PAGES: readonly SettingsPageEntry[] = [
  { id: 'profile', label: 'Profile' },
  { id: 'members', label: 'Members' },
  { id: 'workspaces', label: 'Workspaces' },
  { id: 'integrations', label: 'Slack and Teams' },
  { id: 'templates', label: 'Published bots' },
  { id: 'billing', label: 'Plan and billing' },
  { id: 'usage', label: 'Usage' },
  { id: 'model-keys', label: 'Model keys' },
  { id: 'security', label: 'Security and SSO' },
  { id: 'notifications', label: 'Notifications' },
  { id: 'voice', label: 'Voice' },
  { id: 'memory', label: 'Memory' },
  { id: 'about', label: 'About' },
];
