import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { organizationsApi, type WireWorkspace } from '../../lib/api/organizations.ts';
import type { SessionRecord } from '../../session/store.ts';
import { Button } from '../../ui/Button.tsx';
import { TextField } from '../../ui/TextField.tsx';
import { priceCountry } from '../billing/country.ts';
import { kindLabel, workspaceKinds } from '../billing/plans.ts';
import { usePlans } from '../billing/use-billing.ts';
import { useInvites } from '../invites.ts';
import { InviteRow } from '../WorkspacesPage.tsx';
import { addWorkspace, joinedWorkspace } from '../../state/workspaces.ts';
import { AboutScreen, emptyAnswers, type AboutAnswers } from './AboutScreen.tsx';

/** The name a personal workspace gets. */
export const PERSONAL_NAME = 'My workspace';

/** Props of {@link WorkspaceStep}. */
export interface WorkspaceStepProps {
  readonly session: SessionRecord;
  readonly flow: 'first' | 'new-workspace';
  readonly workspace: WireWorkspace | undefined;
  readonly screen: 'type' | 'about';
  readonly onScreen: (screen: 'type' | 'about') => void;
  readonly onCreated: (workspace: WireWorkspace) => void;
  /** The workspace exists already: go on to its plan or, when paid, further. */
  readonly onContinue: () => void;
  /** Joined a workspace through an invite. */
  readonly onJoined: (workspaceId: string) => void;
}

/** Screens "type" and "about": who the workspace is for, its name, and a little about the person. */
export function WorkspaceStep(props: WorkspaceStepProps) {
  const { session, flow, workspace, screen, onScreen, onCreated } = props;
  const [kind, setKind] = useState<string | undefined>(undefined);
  const [company, setCompany] = useState('');
  const [answers, setAnswers] = useState<AboutAnswers>(emptyAnswers);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const name = kind === 'INDIVIDUAL' ? PERSONAL_NAME : company.trim();

  if (screen === 'about') {
    const create = async (): Promise<void> => {
      setBusy(true);
      setError(undefined);
      try {
        const created = await organizationsApi.create({
          name,
          type: kind === 'INDIVIDUAL' ? 'INDIVIDUAL' : 'TEAM',
        });
        addWorkspace(session.user.id, created);
        onCreated(created);
      } catch (failure) {
        setError(errorMessage(failure));
        setBusy(false);
      }
    };
    return (
      <>
        <AboutScreen answers={answers} onAnswers={setAnswers} />
        {error !== undefined && (
          <p className="korvi-error" role="alert">
            {error}
          </p>
        )}
        <div className="korvi-onboarding-footer">
          <Button
            disabled={busy}
            onClick={() => {
              onScreen('type');
            }}
          >
            Back
          </Button>
          <Button
            variant="primary"
            busy={busy}
            busyLabel="Setting up your workspace…"
            onClick={() => void create()}
          >
            Continue
          </Button>
        </div>
      </>
    );
  }

  return (
    <>
      {flow === 'first' && workspace === undefined && (
        <Invites userId={session.user.id} onJoined={props.onJoined} />
      )}
      <h1>{flow === 'new-workspace' ? 'Set up a new workspace' : 'Set up your workspace'}</h1>
      <p>
        {flow === 'new-workspace'
          ? 'Its own crew and members. You can switch between workspaces any time.'
          : 'Where your bots live and work. Pick who it’s for.'}
      </p>
      {workspace !== undefined ? (
        <>
          <TextField
            label="Workspace name"
            value={workspace.name}
            readOnly
            hint="Your workspace is set up. Renaming it isn't available yet."
          />
          <div className="korvi-onboarding-footer">
            <span />
            <Button variant="primary" onClick={props.onContinue}>
              Continue
            </Button>
          </div>
        </>
      ) : (
        <KindChoice
          kind={kind}
          onKind={setKind}
          company={company}
          onCompany={setCompany}
          ready={name.length >= 2}
          onContinue={() => {
            onScreen('about');
          }}
        />
      )}
    </>
  );
}

function Invites({
  userId,
  onJoined,
}: {
  readonly userId: string;
  readonly onJoined: (id: string) => void;
}) {
  const invites = useInvites(userId);
  if (invites.invites.length === 0) {
    return null;
  }
  return (
    <section aria-label="You're invited" className="korvi-admin-card">
      <h2>You&apos;re invited</h2>
      <ul className="korvi-workspace-list">
        {invites.invites.map((invite) => (
          <InviteRow
            key={invite.member_id}
            invite={invite}
            onJoin={async () => {
              const joined = await invites.accept(invite);
              if (joined !== undefined) {
                joinedWorkspace(userId, joined);
                onJoined(joined.organization_id);
              }
            }}
            onDecline={() => invites.decline(invite)}
          />
        ))}
      </ul>
      <p className="korvi-muted">Or set up a workspace of your own.</p>
    </section>
  );
}

function KindChoice(props: {
  readonly kind: string | undefined;
  readonly onKind: (kind: string) => void;
  readonly company: string;
  readonly onCompany: (name: string) => void;
  readonly ready: boolean;
  readonly onContinue: () => void;
}) {
  const plans = usePlans(priceCountry(undefined));
  const { kind, onKind } = props;
  if (plans.data === undefined) {
    return plans.error === undefined ? (
      <div className="korvi-choices" role="status" aria-label="Loading">
        <div className="korvi-choice" aria-hidden="true">
          &nbsp;
        </div>
        <div className="korvi-choice" aria-hidden="true">
          &nbsp;
        </div>
      </div>
    ) : (
      <div role="alert">
        <p>{errorMessage(plans.error)}</p>
        <Button onClick={plans.reload}>Try again</Button>
      </div>
    );
  }
  const kinds = workspaceKinds(plans.data);
  if (kinds.length === 0) {
    return <p>Workspaces can&apos;t be set up right now. Check back soon.</p>;
  }
  return (
    <>
      <h2>Who is it for?</h2>
      <div className="korvi-choices" role="radiogroup" aria-label="Who is it for?">
        {kinds.map((k) => {
          const { label, detail } = kindLabel(k);
          return (
            <button
              key={k}
              type="button"
              role="radio"
              aria-checked={k === kind}
              className="korvi-choice"
              onClick={() => {
                onKind(k);
              }}
            >
              <strong>{label}</strong>
              {detail !== undefined && <small>{detail}</small>}
            </button>
          );
        })}
      </div>
      {kind === 'INDIVIDUAL' ? (
        <p>
          It&apos;s called “{PERSONAL_NAME}”, just for you. You won&apos;t be able to invite people
          to it.
        </p>
      ) : kind !== undefined ? (
        <TextField
          label="Workspace name"
          value={props.company}
          onValueChange={props.onCompany}
          maxLength={255}
          placeholder="Acme Robotics"
        />
      ) : null}
      <div className="korvi-onboarding-footer">
        <span />
        <Button
          variant="primary"
          disabled={kind === undefined || !props.ready}
          onClick={props.onContinue}
        >
          Continue
        </Button>
      </div>
    </>
  );
}
