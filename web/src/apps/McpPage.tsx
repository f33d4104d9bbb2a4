import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { useResource } from '../state/use-resource.ts';
import { ExternalLink } from '../ui/ExternalLink.tsx';
import { AppBots } from './AppBots.tsx';
import { AppIcon } from './AppIcon.tsx';
import { appsKeys } from './keys.ts';
import { isUsable } from './rules.ts';
import { appsApi, type App, type Connection } from './wire.ts';
import './apps.css';

/** Props of {@link McpPage}. */
export interface McpPageProps {
  readonly workspaceId: string;
  /** A personal workspace, where only the person's own accounts are offered. */
  readonly personal: boolean;
}

function ConnectionRow({
  label,
  hint,
  connection,
  onRemoved,
}: {
  readonly label: string;
  readonly hint: string;
  readonly connection: Connection | undefined;
  readonly onRemoved: () => void;
}) {
  const [error, setError] = useState<string | undefined>(undefined);
  const [removing, setRemoving] = useState(false);
  const state =
    connection === undefined ? hint : connection.status === 'ACTIVE' ? 'Connected' : 'Expired';
  return (
    <div className="korvi-app-connection">
      <strong>{label}</strong>
      <span>
        {state}
        {connection !== undefined && connection.accountLabel !== ''
          ? ` · ${connection.accountLabel}`
          : ''}
      </span>
      {connection?.canRemove === true && (
        <button
          type="button"
          disabled={removing}
          onClick={() => {
            setRemoving(true);
            appsApi.disconnect(connection.id).then(onRemoved, (e: unknown) => {
              setRemoving(false);
              setError(errorMessage(e));
            });
          }}
        >
          {removing ? 'Disconnecting…' : 'Disconnect'}
        </button>
      )}
      {error !== undefined && <p role="alert">{error}</p>}
    </div>
  );
}

function AppCard({
  app,
  workspaceId,
  personal,
  onChanged,
}: {
  readonly app: App;
  readonly workspaceId: string;
  readonly personal: boolean;
  readonly onChanged: () => void;
}) {
  return (
    <article className="korvi-app-card" aria-label={app.name}>
      <header>
        <AppIcon
          name={app.name}
          appKey={app.key}
          icon={app.icon}
          iconUrl={app.iconUrl}
          active={isUsable(app)}
        />
        <h3>{app.name}</h3>
        {app.category !== undefined && <span className="korvi-crew-tag">{app.category}</span>}
        {app.docsUrl !== undefined && <ExternalLink href={app.docsUrl}>Docs</ExternalLink>}
      </header>
      <p>{app.description}</p>
      {app.authType !== 'OAUTH' ? (
        <p className="korvi-app-note">No sign-in needed</p>
      ) : !app.connectable ? (
        <p className="korvi-app-note">
          Not ready for sign-in yet. Korvi&apos;s team is setting it up.
        </p>
      ) : (
        <>
          {!personal && (app.canConnectWorkspace || app.workspaceConnection !== undefined) && (
            <ConnectionRow
              label="Workspace"
              hint="Shared by everyone in the workspace."
              connection={app.workspaceConnection}
              onRemoved={onChanged}
            />
          )}
          <ConnectionRow
            label="Yours"
            hint={
              personal
                ? 'Connect your account so your bots can use it.'
                : 'Your own account, used only when you chat.'
            }
            connection={app.personalConnection}
            onRemoved={onChanged}
          />
        </>
      )}
      <AppBots workspaceId={workspaceId} app={app} />
    </article>
  );
}

/** The "MCP" page: the apps the workspace's crew can work in, with their connections. */
export function McpPage({ workspaceId, personal }: McpPageProps) {
  const apps = useResource<readonly App[]>(appsKeys.servers(workspaceId), () =>
    appsApi.apps(workspaceId),
  );
  const listed = (apps.data ?? []).filter((app) => app.kind === 'CATALOG');
  return (
    <section className="korvi-apps-page" aria-label="MCP">
      <h2>MCP</h2>
      <p>
        The apps your crew can work in. Connect an account, then turn the app on in a bot&apos;s
        profile.
      </p>
      {apps.data === undefined ? (
        apps.error === undefined ? (
          <p aria-busy="true">Loading apps…</p>
        ) : (
          <p role="alert">{errorMessage(apps.error)}</p>
        )
      ) : listed.length === 0 ? (
        <p>No apps yet. Korvi&apos;s team adds them to the catalog.</p>
      ) : (
        listed.map((app) => (
          <AppCard
            key={app.id}
            app={app}
            workspaceId={workspaceId}
            personal={personal}
            onChanged={apps.reload}
          />
        ))
      )}
    </section>
  );
}
