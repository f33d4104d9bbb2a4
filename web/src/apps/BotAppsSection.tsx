import { useRef, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { useResource } from '../state/use-resource.ts';
import { Switch } from '../ui/Switch.tsx';
import { AppIcon } from './AppIcon.tsx';
import { appsKeys } from './keys.ts';
import { botAppNote, settingsForChange } from './rules.ts';
import { appsApi, type BotApp } from './wire.ts';
import './apps.css';

/** Props of {@link BotAppsSection}. */
export interface BotAppsSectionProps {
  readonly botId: string;
  readonly readOnly: boolean;
  /** Runs a write after every write the page started before it. */
  readonly queue: (write: () => Promise<void>) => void;
}

/** The apps part of a bot's "Tools and apps" page: a switch per app the bot may be given. */
export function BotAppsSection({ botId, readOnly, queue }: BotAppsSectionProps) {
  const apps = useResource<readonly BotApp[]>(appsKeys.botApps(botId), () =>
    appsApi.botApps(botId),
  );
  // Switch states still being written, shown over the loaded list until their write ends.
  const [shown, setShown] = useState<ReadonlyMap<string, boolean>>(new Map());
  // The same wanted states for the writes themselves, which run after this render.
  const wanted = useRef(new Map<string, boolean>());
  // What the service last answered while writes are queued: a queued write starts from it, not
  // from the list its own render saw.
  const confirmed = useRef<readonly BotApp[] | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);

  const toggle = (id: string, on: boolean): void => {
    setError(undefined);
    wanted.current.set(id, on);
    setShown(new Map(wanted.current));
    const loaded = apps.data;
    queue(async () => {
      // The list as shown when the write starts, changes still being written included.
      const asShown = (confirmed.current ?? loaded ?? []).map((entry) => ({
        ...entry,
        enabled: wanted.current.get(entry.id) ?? entry.enabled,
      }));
      try {
        const answer = await appsApi.setBotApps(
          botId,
          settingsForChange(asShown, id, { enabled: on }),
        );
        confirmed.current = answer;
        apps.setData(() => answer);
      } catch (e: unknown) {
        setError(errorMessage(e));
      } finally {
        if (wanted.current.get(id) === on) {
          wanted.current.delete(id);
        }
        setShown(new Map(wanted.current));
        if (wanted.current.size === 0) {
          // Idle again: the next write starts from what the page shows.
          confirmed.current = undefined;
        }
      }
    });
  };

  if (apps.data === undefined) {
    return (
      <section aria-label="Apps">
        <h3>Apps</h3>
        {apps.error === undefined ? (
          <p aria-busy="true">Loading apps…</p>
        ) : (
          <p role="alert">{errorMessage(apps.error)}</p>
        )}
      </section>
    );
  }
  const listed = apps.data.filter((entry) => !entry.builtIn);
  return (
    <section aria-label="Apps">
      <h3>Apps</h3>
      {listed.map((entry) => (
        <div key={entry.id} className="korvi-app-row">
          <AppIcon
            name={entry.name}
            appKey={entry.key}
            icon={entry.icon}
            iconUrl={entry.iconUrl}
            active={entry.enabled && entry.usable}
          />
          <Switch
            label={`Let it use ${entry.name}`}
            checked={shown.get(entry.id) ?? entry.enabled}
            disabled={readOnly}
            onCheckedChange={(on) => {
              toggle(entry.id, on);
            }}
          />
          <p className="korvi-agent-meta">{botAppNote(entry)}</p>
        </div>
      ))}
      {error !== undefined && (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
