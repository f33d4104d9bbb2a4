import type { WireWorkspace } from '../../lib/api/organizations.ts';
import type { SessionRecord } from '../../session/store.ts';
import type { SettingsPageId } from './settings-pages.ts';

/** Props of {@link SettingsPage}. */
export interface SettingsPageProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  readonly page: SettingsPageId;
  /** Moves to another settings page (a page may link to another). */
  readonly onPage: (page: SettingsPageId) => void;
  /** Starts the new-workspace flow. */
  readonly onNewWorkspace: () => void;
}

/** The main area of the settings section: the chosen page. */
export default function SettingsPage({ page }: SettingsPageProps) {
  return <section aria-label="Settings page" data-page={page} />;
}
