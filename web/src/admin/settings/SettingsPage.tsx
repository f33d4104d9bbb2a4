import type { WireWorkspace } from '../../lib/api/organizations.ts';
import ProfileSettings from '../../session/screens/ProfileSettings.tsx';
import type { SessionRecord } from '../../session/store.ts';
import BillingPage from '../billing/BillingPage.tsx';
import MemorySettingsPage from '../../crew/MemorySettingsPage.tsx';
import MembersPage from '../members/MembersPage.tsx';
import ModelKeysPage from '../model-keys/ModelKeysPage.tsx';
import SecurityPage from '../security/SecurityPage.tsx';
import UsagePage from '../usage/UsagePage.tsx';
import NotificationSettingsPage from '../../notifications/NotificationSettingsPage.tsx';
import WorkspacesPage from '../WorkspacesPage.tsx';
import AboutPage from './AboutPage.tsx';
import VoiceSettingsPage from './VoiceSettingsPage.tsx';
import { SETTINGS_PAGES, type SettingsPageId } from './settings-pages.ts';
import '../admin.css';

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

// What each page not built yet will hold, so its empty state says so plainly.
const COMING: Partial<Readonly<Record<SettingsPageId, string>>> = {
  integrations: 'Connect Slack and Microsoft Teams so people can talk to your bots there.',
  templates: 'The bots you published as templates for others to hire.',
};

// Owners and admins manage a workspace's keys and rules.
function manages(workspace: WireWorkspace): boolean {
  return workspace.role === 'OWNER' || workspace.role === 'ADMIN';
}

/** The main area of the settings section: the chosen page. */
export default function SettingsPage({
  session,
  workspace,
  page,
  onPage,
  onNewWorkspace,
}: SettingsPageProps) {
  switch (page) {
    case 'profile':
      return <ProfileSettings session={session} />;
    case 'members':
      return (
        <MembersPage
          key={workspace.id}
          session={session}
          workspace={workspace}
          onBilling={() => {
            onPage('billing');
          }}
        />
      );
    case 'workspaces':
      return (
        <WorkspacesPage
          key={workspace.id}
          session={session}
          workspace={workspace}
          onNewWorkspace={onNewWorkspace}
        />
      );
    case 'billing':
      return <BillingPage key={workspace.id} workspace={workspace} />;
    case 'memory':
      return (
        <MemorySettingsPage
          key={workspace.id}
          workspaceId={workspace.id}
          workspaceName={workspace.name}
        />
      );
    case 'usage':
      return (
        <UsagePage
          key={workspace.id}
          workspaceId={workspace.id}
          onUpgrade={() => {
            onPage('billing');
          }}
        />
      );
    case 'security':
      return (
        <SecurityPage
          email={session.user.email}
          workspaceId={workspace.id}
          canManage={manages(workspace)}
        />
      );
    case 'model-keys':
      return (
        <ModelKeysPage
          key={workspace.id}
          workspaceId={workspace.id}
          canManage={manages(workspace)}
        />
      );
    case 'notifications':
      return <NotificationSettingsPage userId={session.user.id} />;
    case 'voice':
      return <VoiceSettingsPage userId={session.user.id} />;
    case 'about':
      return <AboutPage />;
    default: {
      const label = SETTINGS_PAGES.find((p) => p.id === page)?.label ?? page;
      return (
        <div className="korvi-admin-page">
          <h1>{label}</h1>
          <p>{COMING[page]}</p>
          <p className="korvi-muted">&ldquo;{label}&rdquo; comes later; nothing to set here yet.</p>
        </div>
      );
    }
  }
}
