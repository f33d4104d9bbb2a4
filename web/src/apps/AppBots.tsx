import { useState } from 'react';
import { agentsApi, type WireAgent } from '../lib/api/agents.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { toolsApi, type WirePermission } from '../lib/api/tools.ts';
import { useResource } from '../state/use-resource.ts';
import { Switch } from '../ui/Switch.tsx';
import { appsKeys } from './keys.ts';
import { appPick, settingsForChange } from './rules.ts';
import { appsApi, type App, type BotApp } from './wire.ts';

function AppBotRow({ bot, app }: { readonly bot: WireAgent; readonly app: App }) {
  const apps = useResource<readonly BotApp[]>(appsKeys.botApps(bot.id), () =>
    appsApi.botApps(bot.id),
  );
  const permissions = useResource<readonly WirePermission[]>(`agent-permissions:${bot.id}:0`, () =>
    toolsApi.permissions(bot.id),
  );
  const [shownOn, setShownOn] = useState<boolean | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const entry = apps.data?.find((e) => e.id === app.id);
  const grant = permissions.data?.find(
    (p) => p.scope_type === 'MCP_SERVER' && p.scope_key === app.key,
  );
  const viewer = bot.access_type === 'VIEWER';
  const on = shownOn ?? entry?.enabled === true;

  const setCanUse = (next: boolean): void => {
    if (apps.data === undefined || entry === undefined) {
      return;
    }
    setShownOn(next);
    setError(undefined);
    // An app switched on without an account yet gets the workspace's, else the person's.
    const connectionId = next && entry.connectionId === '' ? appPick(app).connectionId : undefined;
    const change = connectionId === undefined ? { enabled: next } : { enabled: next, connectionId };
    appsApi
      .setBotApps(bot.id, settingsForChange(apps.data, app.id, change))
      .then(
        (answer) => {
          apps.setData(() => answer);
        },
        (e: unknown) => {
          setError(errorMessage(e));
        },
      )
      .finally(() => {
        setShownOn(undefined);
      });
  };

  const setWithoutAsking = (next: boolean): void => {
    setBusy(true);
    setError(undefined);
    const done = next
      ? toolsApi
          .grantPermission(bot.id, { scope_type: 'MCP_SERVER', scope_key: app.key })
          .then((list) => {
            permissions.setData(() => list);
          })
      : grant === undefined
        ? Promise.resolve()
        : toolsApi.removePermission(bot.id, grant.id).then(() => {
            permissions.setData((old) => (old ?? []).filter((p) => p.id !== grant.id));
          });
    done
      .catch((e: unknown) => {
        setError(errorMessage(e));
      })
      .finally(() => {
        setBusy(false);
      });
  };

  const note =
    entry !== undefined && entry.enabled && !entry.usable
      ? entry.needsConnection === 'reconnect'
        ? 'Its account expired'
        : 'Needs an account to use it'
      : undefined;
  return (
    <tr>
      <th scope="row">
        {bot.name}
        {note !== undefined && <span className="korvi-app-note"> {note}</span>}
        {error !== undefined && (
          <span className="korvi-agent-error" role="alert">
            {' '}
            {error}
          </span>
        )}
      </th>
      <td>
        <Switch
          label={`${bot.name} can use ${app.name}`}
          hideLabel
          checked={on}
          disabled={viewer || entry === undefined || entry.builtIn}
          onCheckedChange={setCanUse}
        />
      </td>
      <td>
        <Switch
          label={`${bot.name} uses ${app.name} without asking`}
          hideLabel
          checked={grant !== undefined}
          disabled={!on || busy || permissions.data === undefined}
          onCheckedChange={setWithoutAsking}
        />
      </td>
    </tr>
  );
}

/** "Bots that can use {app}": each bot of the workspace with its two switches for the app. */
export function AppBots({ workspaceId, app }: { readonly workspaceId: string; readonly app: App }) {
  const [open, setOpen] = useState(false);
  const bots = useResource<readonly WireAgent[]>(open ? `app-bots:${workspaceId}` : undefined, () =>
    agentsApi.list(workspaceId),
  );
  return (
    <div className="korvi-app-bots">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => {
          setOpen((was) => !was);
        }}
      >
        Bots that can use {app.name}
      </button>
      {open &&
        (bots.data === undefined ? (
          bots.error === undefined ? (
            <p aria-busy="true">Loading bots…</p>
          ) : (
            <p role="alert">{errorMessage(bots.error)}</p>
          )
        ) : bots.data.length === 0 ? (
          <p>No bots in this workspace yet.</p>
        ) : (
          <table aria-label={`Bots that can use ${app.name}`}>
            <thead>
              <tr>
                <th scope="col">Bot</th>
                <th scope="col">Can use</th>
                <th scope="col">Without asking</th>
              </tr>
            </thead>
            <tbody>
              {bots.data.map((bot) => (
                <AppBotRow key={bot.id} bot={bot} app={app} />
              ))}
            </tbody>
          </table>
        ))}
    </div>
  );
}
