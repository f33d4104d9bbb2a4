import { lazy, Suspense, useCallback, useEffect, useState } from 'react';
import { chooseWorkspace } from './state/workspaces.ts';
import { authApi } from './lib/api/auth.ts';
import { configuredDevIdentity, runDevSignIn } from './session/dev-sign-in.ts';
import { EXPIRED_SESSION_NOTICE } from './session/notices.ts';
import { StartingScreen } from './session/screens/StartingScreen.tsx';
import type { CredentialsMode } from './session/screens/form-rules.ts';
import { WelcomeScreen } from './session/screens/WelcomeScreen.tsx';
import { sessionActions } from './session/actions.ts';
import { sessionStore } from './session/session.ts';
import { useSession } from './session/use-session.ts';
import { startLinkRelay } from './state/link-relay.ts';
import { LinkBanner } from './ui/LinkBanner.tsx';
import { Toasts } from './ui/Toasts.tsx';
import { UpdatesRoot } from './shell-bridge/updates/UpdatesRoot.tsx';

const loadAuthScreen = () => import('./session/screens/AuthScreen.tsx');
const AuthScreen = lazy(loadAuthScreen);
const Dashboard = lazy(() => import('./workspace/Dashboard.tsx'));
const Onboarding = lazy(() => import('./admin/onboarding/Onboarding.tsx'));

/** The top-level screens. */
export type TopScreen =
  'welcome' | 'auth' | 'starting' | 'onboarding' | 'new-workspace' | 'dashboard';

const NEEDS_SESSION: ReadonlySet<TopScreen> = new Set([
  'starting',
  'onboarding',
  'new-workspace',
  'dashboard',
]);

const devIdentity = configuredDevIdentity();

/** Decides which top-level screen shows, from the session and what the person chose. */
export function App() {
  const { session, endReason } = useSession();
  const [devSignIn, setDevSignIn] = useState(
    () => devIdentity !== undefined && sessionStore.get() === undefined,
  );
  const [screen, setScreen] = useState<TopScreen>(() =>
    sessionStore.get() !== undefined || devSignIn ? 'starting' : 'welcome',
  );
  const [authMode, setAuthMode] = useState<CredentialsMode>('sign-in');
  // Each visit to the sign-in screens starts them afresh.
  const [authVisit, setAuthVisit] = useState(0);

  // The session can end anywhere (sign-out, a refused renewal, account deletion) and a sign-in
  // stores one; the screen follows during render so no frame shows the stale screen.
  if (session === undefined && !devSignIn && NEEDS_SESSION.has(screen)) {
    if (endReason === 'signed-out') {
      setScreen('welcome');
    } else {
      setScreen('auth');
      setAuthMode('sign-in');
      setAuthVisit((n) => n + 1);
    }
  } else if (session !== undefined && (screen === 'welcome' || screen === 'auth')) {
    setScreen('starting');
  }

  useEffect(() => {
    if (!devSignIn) {
      return;
    }
    void runDevSignIn(sessionStore, devIdentity, authApi.login).finally(() => {
      setDevSignIn(false);
    });
  }, [devSignIn]);

  // Links that open the application (payment returns, chat-platform codes) become window events
  // for whichever screen is listening.
  useEffect(() => startLinkRelay(), []);

  useEffect(() => {
    if (screen !== 'welcome') {
      return undefined;
    }
    // The sign-in screens are the likely next step; fetch their code while the person reads.
    const idle = setTimeout(() => void loadAuthScreen(), 1500);
    return () => {
      clearTimeout(idle);
    };
  }, [screen]);

  const openAuth = (mode: CredentialsMode): void => {
    setAuthMode(mode);
    setAuthVisit((n) => n + 1);
    setScreen('auth');
  };
  const onStarted = useCallback((hasWorkspace: boolean) => {
    setScreen(hasWorkspace ? 'dashboard' : 'onboarding');
  }, []);
  const onNoWorkspace = useCallback(() => {
    setScreen('onboarding');
  }, []);
  const userId = session?.user.id;
  const onWorkspaceReady = useCallback(
    (workspaceId: string) => {
      if (userId !== undefined) {
        chooseWorkspace(userId, workspaceId);
      }
      setScreen('dashboard');
    },
    [userId],
  );
  const onNewWorkspace = useCallback(() => {
    setScreen('new-workspace');
  }, []);
  const backToDashboard = useCallback(() => {
    setScreen('dashboard');
  }, []);

  let shown;
  if (screen === 'welcome') {
    shown = (
      <WelcomeScreen
        onSignIn={() => {
          openAuth('sign-in');
        }}
        onCreateAccount={() => {
          openAuth('sign-up');
        }}
      />
    );
  } else if (screen === 'auth') {
    shown = (
      <AuthScreen
        key={authVisit}
        initialMode={authMode}
        initialNotice={endReason === 'expired' ? EXPIRED_SESSION_NOTICE : undefined}
      />
    );
  } else if (session === undefined || screen === 'starting') {
    shown = (
      <StartingScreen
        userId={session?.user.id}
        onReady={onStarted}
        onSignOut={sessionActions.signOut}
      />
    );
  } else if (screen === 'dashboard') {
    shown = (
      <Dashboard session={session} onNoWorkspace={onNoWorkspace} onNewWorkspace={onNewWorkspace} />
    );
  } else {
    shown = (
      <Onboarding
        key={screen}
        session={session}
        flow={screen === 'new-workspace' ? 'new-workspace' : 'first'}
        onDone={onWorkspaceReady}
        onCancel={backToDashboard}
      />
    );
  }

  return (
    <>
      <Suspense fallback={null}>{shown}</Suspense>
      <Toasts />
      <LinkBanner />
      <UpdatesRoot />
    </>
  );
}
