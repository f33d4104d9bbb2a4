import CircleUser from 'lucide-react/icons/circle-user';
import LogOut from 'lucide-react/icons/log-out';
import UserPen from 'lucide-react/icons/user-pen';
import { lazy, Suspense, useEffect, useState } from 'react';
import { WindowControls } from '../../shell-bridge/window-controls/WindowControls.tsx';
import { useTitleBarMode } from '../../shell-bridge/window-controls/title-bar-mode-store.ts';
import { Button } from '../../ui/Button.tsx';
import { Menu } from '../../ui/Menu.tsx';
import { sessionActions } from '../actions.ts';
import type { SessionRecord } from '../store.ts';
import { activeWorkspace, rememberedWorkspace, useWorkspaceList } from '../../admin/workspaces.ts';
import './workspace-placeholder.css';

const ProfileSettings = lazy(() => import('./ProfileSettings.tsx'));

/** Props of {@link WorkspacePlaceholder}. */
export interface WorkspacePlaceholderProps {
  readonly session: SessionRecord;
  /** `dashboard` with an active workspace, or `onboarding` for someone who has none yet. */
  readonly screen: 'dashboard' | 'onboarding';
  /** The list says there is no workspace to open after all. */
  readonly onNoWorkspace: () => void;
}

/**
 * Stands in for the workspace screen and the first-workspace set-up until they are built: a
 * header with the account menu, the profile settings, and a plain word on what comes here.
 */
export default function WorkspacePlaceholder({
  session,
  screen,
  onNoWorkspace,
}: WorkspacePlaceholderProps) {
  const titleBar = useTitleBarMode();
  const { list } = useWorkspaceList(session.user.id);
  const [view, setView] = useState<'home' | 'profile'>('home');
  const workspace =
    list.state === 'loaded'
      ? activeWorkspace(list.workspaces, rememberedWorkspace(session.user.id))
      : undefined;

  useEffect(() => {
    if (screen === 'dashboard' && list.state === 'loaded' && workspace === undefined) {
      onNoWorkspace();
    }
  }, [screen, list.state, workspace, onNoWorkspace]);

  return (
    <div className="korvi-placeholder">
      <header
        className="korvi-placeholder-header"
        data-korvi-drag-region=""
        data-title-bar={titleBar}
      >
        <span className="korvi-placeholder-brand">Korvi</span>
        {workspace !== undefined && (
          <span className="korvi-placeholder-workspace">{workspace.name}</span>
        )}
        <div className="korvi-placeholder-account" data-korvi-no-drag="">
          <Menu
            align="end"
            trigger={
              <Button variant="ghost" aria-label="Account">
                <CircleUser size={18} aria-hidden />
                <span className="korvi-placeholder-email">{session.user.email}</span>
              </Button>
            }
            entries={[
              {
                label: 'Profile',
                icon: <UserPen size={16} aria-hidden />,
                onSelect: () => {
                  setView('profile');
                },
              },
              { kind: 'separator' },
              {
                label: 'Sign out',
                icon: <LogOut size={16} aria-hidden />,
                onSelect: sessionActions.signOut,
              },
            ]}
          />
        </div>
        <WindowControls />
      </header>
      <main className="korvi-placeholder-main">
        {view === 'profile' ? (
          <div className="korvi-placeholder-settings">
            <Button
              variant="link"
              onClick={() => {
                setView('home');
              }}
            >
              Back
            </Button>
            <Suspense fallback={<p role="status">Loading…</p>}>
              <ProfileSettings session={session} />
            </Suspense>
          </div>
        ) : screen === 'dashboard' ? (
          <div className="korvi-placeholder-note">
            <h1>{workspace === undefined ? 'Your workspace' : workspace.name}</h1>
            <p>
              This is where your workspace opens: your crew of bots, your conversations with them,
              routines, the workspace computer, meetings and the workspace settings. That screen
              isn&apos;t built yet. Until it is, you can edit your profile, sign out or delete your
              account from the account menu.
            </p>
          </div>
        ) : (
          <div className="korvi-placeholder-note">
            <h1>Set up your first workspace</h1>
            <p>
              You&apos;re signed in, but you don&apos;t have a workspace yet. Creating one, choosing
              a plan and hiring your first bot will happen here; that set-up isn&apos;t built yet.
              Until it is, you can edit your profile, sign out or delete your account from the
              account menu.
            </p>
          </div>
        )}
      </main>
    </div>
  );
}
