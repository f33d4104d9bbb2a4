import { useRef, useState } from 'react';
import { BotAppsSection } from '../../apps/BotAppsSection.tsx';
import { errorMessage } from '../../lib/api/error-message.ts';
import {
  toolsApi,
  type WireBotTools as BotTools,
  type WirePermission as Permission,
  type WireTool as Tool,
} from '../../lib/api/tools.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { Switch } from '../../ui/Switch.tsx';
import { Tooltip } from '../../ui/Tooltip.tsx';
import { loadBotAppNames, permissionLabel, type AppName } from './permission-label.ts';
import { toolsPageKeys } from './preload.ts';

/** The optional tool keys that are on after switching one. */
export function toolKeysAfter(tools: readonly Tool[], key: string, on: boolean): string[] {
  return tools.filter((t) => (t.key === key ? on : t.enabled === true)).map((t) => t.key);
}

/** A bot's tools and standing permissions. */
export function ToolsPage({
  botId,
  readOnly,
}: {
  readonly botId: string;
  readonly readOnly: boolean;
}) {
  const [removals, setRemovals] = useState(0);
  const keys = toolsPageKeys(botId, removals);
  const tools = useResource<BotTools>(keys.tools, () => toolsApi.agentTools(botId));
  const permissions = useResource<readonly Permission[]>(keys.permissions, () =>
    toolsApi.permissions(botId),
  );
  // Apps are only named from here; until their list arrives, or when it fails, raw keys show.
  const apps = useResource<readonly AppName[]>(keys.apps, () => loadBotAppNames(botId));
  // Shown switch states while their writes run; every write waits for the one before it.
  const [shown, setShown] = useState<ReadonlyMap<string, boolean>>(new Map());
  const [error, setError] = useState<string | undefined>(undefined);
  const [removing, setRemoving] = useState<string | undefined>(undefined);
  const chain = useRef<Promise<unknown>>(Promise.resolve());
  // What the service last confirmed while writes are queued: each write changes only its own
  // switch on top of it, so a failed write is never sent again by the one after it.
  const confirmed = useRef<BotTools | undefined>(undefined);
  // Writes still to finish per switch: a switch shows its wanted state until its last one ends.
  const inFlight = useRef(new Map<string, number>());

  const toggle = (key: string, on: boolean): void => {
    const loaded = tools.data;
    setShown((old) => new Map(old).set(key, on));
    setError(undefined);
    inFlight.current.set(key, (inFlight.current.get(key) ?? 0) + 1);
    chain.current = chain.current.then(async () => {
      try {
        const base = confirmed.current ?? loaded;
        const answer = await toolsApi.setAgentTools(botId, {
          tool_keys: toolKeysAfter(base?.optional ?? [], key, on),
        });
        confirmed.current = answer;
        tools.setData(() => answer);
      } catch (e: unknown) {
        setError(errorMessage(e));
      } finally {
        const left = (inFlight.current.get(key) ?? 1) - 1;
        if (left > 0) {
          inFlight.current.set(key, left);
        } else {
          inFlight.current.delete(key);
          setShown((old) => {
            const next = new Map(old);
            next.delete(key);
            return next;
          });
        }
        if (inFlight.current.size === 0) {
          // Idle again: the next write starts from what the page shows, which may be newer.
          confirmed.current = undefined;
        }
      }
    });
  };

  if (tools.data === undefined) {
    return tools.error === undefined ? (
      <p aria-busy="true">Loading tools…</p>
    ) : (
      <p role="alert">{errorMessage(tools.error)}</p>
    );
  }
  const perms = permissions.data ?? [];
  const permissionsFailed = permissions.data === undefined && permissions.error !== undefined;
  return (
    <div className="korvi-agent-page">
      <h3>Tools</h3>
      <div className="korvi-agent-chips">
        {tools.data.system.map((t) => (
          <Tooltip key={t.key} text={t.description}>
            <span className="korvi-crew-tag">{t.name}</span>
          </Tooltip>
        ))}
      </div>
      <p className="korvi-agent-meta">Every bot has these.</p>
      {tools.data.optional.map((t) => (
        <Switch
          key={t.key}
          label={`Let it use ${t.name}`}
          checked={shown.get(t.key) ?? t.enabled === true}
          disabled={readOnly}
          onCheckedChange={(on) => {
            toggle(t.key, on);
          }}
        />
      ))}
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
      <BotAppsSection
        botId={botId}
        readOnly={readOnly}
        queue={(write) => {
          chain.current = chain.current.then(write);
        }}
      />
      {permissionsFailed && (
        <p className="korvi-agent-error" role="alert">
          {errorMessage(permissions.error)}
        </p>
      )}
      {perms.length === 0 ? null : (
        <section aria-label="Allowed without asking you">
          <h3>Allowed without asking you</h3>
          {perms.map((p) => (
            <p key={p.id} className="korvi-agent-permission">
              <span>{permissionLabel(p, tools.data, apps.data)}</span>
              <Button
                variant="ghost"
                busy={removing === p.id}
                busyLabel="Removing…"
                disabled={readOnly}
                onClick={() => {
                  setRemoving(p.id);
                  toolsApi.removePermission(botId, p.id).then(
                    () => {
                      setRemoving(undefined);
                      setRemovals((n) => n + 1);
                    },
                    (e: unknown) => {
                      setRemoving(undefined);
                      setError(errorMessage(e));
                    },
                  );
                }}
              >
                Ask me again
              </Button>
            </p>
          ))}
        </section>
      )}
    </div>
  );
}
