import { useState } from 'react';
import type { WireWorkspace } from '../../lib/api/organizations.ts';
import { sessionActions } from '../../session/actions.ts';
import type { SessionRecord } from '../../session/store.ts';
import { Button } from '../../ui/Button.tsx';
import { Logo } from '../../ui/Logo.tsx';
import {
  activeWorkspace,
  pendingWorkspace,
  rememberedWorkspace,
  useWorkspaceList,
} from '../../state/workspaces.ts';
import { PlanStep } from './PlanStep.tsx';
import { WorkspaceStep } from './WorkspaceStep.tsx';
import '../admin.css';

/** Props of {@link Onboarding}. */
export interface OnboardingProps {
  readonly session: SessionRecord;
  /** `first`: the person has no usable workspace; `new-workspace`: started from the dashboard. */
  readonly flow: 'first' | 'new-workspace';
  /** A workspace is ready and paid for: show it. */
  readonly onDone: (workspaceId: string) => void;
  /** Leaves the new-workspace flow for the dashboard. */
  readonly onCancel: () => void;
}

type Step = 'workspace' | 'plan';

/** The steps that create a workspace and pay for its plan. */
export default function Onboarding(props: OnboardingProps) {
  const { list, reload } = useWorkspaceList(props.session.user.id);
  if (list.state === 'loaded') {
    const pending = pendingWorkspace(list.all);
    const start =
      props.flow === 'new-workspace'
        ? pending
        : (activeWorkspace(list.workspaces, rememberedWorkspace(props.session.user.id)) ?? pending);
    return <Steps {...props} start={start} />;
  }
  return (
    <Frame step={1} exit={<ExitButton {...props} step="workspace" workspace={undefined} />}>
      {list.state === 'loading' ? (
        <p role="status">Loading your workspaces…</p>
      ) : (
        <div role="alert">
          <p>We couldn&apos;t load your workspaces. Check your connection and try again.</p>
          <Button onClick={reload}>Try again</Button>
        </div>
      )}
    </Frame>
  );
}

function Steps(props: OnboardingProps & { readonly start: WireWorkspace | undefined }) {
  const { start, flow, onDone } = props;
  const [workspace, setWorkspace] = useState(start);
  const [step, setStep] = useState<Step>(
    start !== undefined && start.pending_payment !== false ? 'plan' : 'workspace',
  );
  const [screen, setScreen] = useState<'type' | 'about'>('type');
  const number = step === 'plan' ? 3 : screen === 'type' ? 1 : 2;
  return (
    <Frame step={number} exit={<ExitButton {...props} step={step} workspace={workspace} />}>
      {step === 'workspace' ? (
        <WorkspaceStep
          session={props.session}
          flow={flow}
          workspace={workspace}
          screen={screen}
          onScreen={setScreen}
          onCreated={(created) => {
            setWorkspace(created);
            setStep('plan');
          }}
          onContinue={() => {
            if (workspace?.pending_payment === false) {
              onDone(workspace.id);
            } else {
              setStep('plan');
            }
          }}
          onJoined={onDone}
        />
      ) : workspace === undefined ? (
        <p>Set up your workspace first</p>
      ) : (
        <PlanStep
          session={props.session}
          workspace={workspace}
          onBack={() => {
            setScreen('type');
            setStep('workspace');
          }}
          onPaid={() => {
            onDone(workspace.id);
          }}
        />
      )}
    </Frame>
  );
}

function Frame({
  step,
  exit,
  children,
}: {
  readonly step: number;
  readonly exit: React.ReactNode;
  readonly children: React.ReactNode;
}) {
  return (
    <div className="korvi-onboarding">
      <header className="korvi-onboarding-header">
        <Logo />
        <div className="korvi-onboarding-steps" role="img" aria-label={`Step ${step} of 5`}>
          {[1, 2, 3, 4, 5].map((n) => (
            <span key={n} data-done={n <= step} />
          ))}
        </div>
        {exit}
      </header>
      <main className="korvi-onboarding-main" aria-label="Onboarding">
        {children}
      </main>
    </div>
  );
}

function ExitButton({
  flow,
  step,
  workspace,
  onDone,
  onCancel,
}: OnboardingProps & { readonly step: Step; readonly workspace: WireWorkspace | undefined }) {
  if (step === 'workspace' && workspace?.pending_payment === false) {
    return (
      <Button
        variant="ghost"
        onClick={() => {
          onDone(workspace.id);
        }}
      >
        Save and exit
      </Button>
    );
  }
  if (flow === 'new-workspace') {
    return (
      <Button variant="ghost" onClick={onCancel}>
        {step === 'plan' ? 'Finish later' : 'Cancel'}
      </Button>
    );
  }
  return (
    <Button variant="ghost" onClick={sessionActions.signOut}>
      Sign out
    </Button>
  );
}
