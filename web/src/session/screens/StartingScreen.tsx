import { useEffect } from 'react';
import { errorCode, NETWORK } from '../../lib/api/errors.ts';
import { DragStrip } from '../../shell-bridge/window-controls/DragStrip.tsx';
import { FloatingWindowControls } from '../../shell-bridge/window-controls/FloatingWindowControls.tsx';
import { Button } from '../../ui/Button.tsx';
import { activeWorkspace, rememberedWorkspace, useWorkspaceList } from '../../state/workspaces.ts';
import './starting.css';

/** Props of {@link StartingScreen}. */
export interface StartingScreenProps {
  /** The signed-in person, or undefined while a sign-in is still under way. */
  readonly userId: string | undefined;
  /** The list has loaded: whether there is a workspace to open. */
  readonly onReady: (hasWorkspace: boolean) => void;
  readonly onSignOut: () => void;
}

/** Shown from sign-in until the person's workspace list is in. */
export function StartingScreen({ userId, onReady, onSignOut }: StartingScreenProps) {
  return (
    <div className="korvi-starting">
      <DragStrip />
      <FloatingWindowControls />
      <main className="korvi-starting-main">
        {userId === undefined ? (
          <Progress />
        ) : (
          <WorkspaceLoader userId={userId} onReady={onReady} onSignOut={onSignOut} />
        )}
      </main>
    </div>
  );
}

function Progress() {
  return (
    <p className="korvi-starting-progress" role="status">
      Opening your workspace…
    </p>
  );
}

function WorkspaceLoader({
  userId,
  onReady,
  onSignOut,
}: StartingScreenProps & { readonly userId: string }) {
  const { list, reload } = useWorkspaceList(userId);

  useEffect(() => {
    if (list.state === 'loaded') {
      onReady(activeWorkspace(list.workspaces, rememberedWorkspace(userId)) !== undefined);
    }
  }, [list, onReady, userId]);

  const offline = list.state === 'failed' && errorCode(list.error) === NETWORK;
  if (list.state !== 'failed') {
    return <Progress />;
  }
  return (
    <div className="korvi-starting-failure" role="alert">
      <h1>{offline ? "Can't reach Korvi" : "Your workspace didn't load"}</h1>
      <p>
        {offline
          ? 'Check your connection and try again.'
          : 'Something went wrong on our side. Try again in a moment.'}
      </p>
      <div className="korvi-starting-actions">
        <Button variant="primary" onClick={reload}>
          Try again
        </Button>
        <Button onClick={onSignOut}>Sign out</Button>
      </div>
    </div>
  );
}
