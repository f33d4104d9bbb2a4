import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { proactiveApi } from '../../lib/api/proactive.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { Switch } from '../../ui/Switch.tsx';
import { proactiveBody, timesLabel, WATCH, type Proactive } from './proactive-rules.ts';

function timezone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return undefined;
  }
}

/** When the bot may start on things by itself. */
export function ProactivePage({
  botId,
  name,
  readOnly,
}: {
  readonly botId: string;
  readonly name: string;
  readonly readOnly: boolean;
}) {
  const settings = useResource<Proactive>(`proactive:${botId}`, () => proactiveApi.get(botId));
  const [error, setError] = useState<string | undefined>(undefined);
  const p = settings.data;
  if (p === undefined) {
    return settings.error === undefined ? (
      <p aria-busy="true">Loading its proactive settings</p>
    ) : (
      <p role="alert">{errorMessage(settings.error)}</p>
    );
  }
  const send = (next: Pick<Proactive, 'enabled' | 'watch' | 'daily_cap'>) => {
    setError(undefined);
    proactiveApi.update(botId, proactiveBody(next, timezone())).then(
      (answer) => {
        settings.setData(() => answer);
      },
      (e: unknown) => {
        setError(errorMessage(e));
      },
    );
  };
  const off = readOnly || !p.enabled;
  return (
    <div className="korvi-agent-page">
      <h3>Proactive</h3>
      <Switch
        label={`Let ${name} start on things by itself`}
        checked={p.enabled}
        disabled={readOnly}
        onCheckedChange={(enabled) => {
          send({ ...p, enabled });
        }}
      />
      <p className="korvi-agent-meta">
        Looks about once an hour in the daytime and starts on what needs doing, or asks you first
        before changing, sending or buying anything. Counts toward your usage.
      </p>
      <h4>What to watch</h4>
      {WATCH.map((w) => (
        <label key={w.key} className="korvi-agent-check">
          <input
            type="checkbox"
            checked={p.watch.includes(w.key)}
            disabled={off}
            onChange={(e) => {
              send({
                ...p,
                watch: e.target.checked ? [...p.watch, w.key] : p.watch.filter((k) => k !== w.key),
              });
            }}
          />
          {w.label} <span className="korvi-agent-meta">{w.hint}</span>
        </label>
      ))}
      <h4>At most a day</h4>
      <p>
        <Button
          variant="ghost"
          aria-label="Fewer times a day"
          disabled={off || p.daily_cap <= 1}
          onClick={() => {
            send({ ...p, daily_cap: p.daily_cap - 1 });
          }}
        >
          −
        </Button>
        {timesLabel(p.daily_cap)}
        <Button
          variant="ghost"
          aria-label="More times a day"
          disabled={off || p.daily_cap >= 10}
          onClick={() => {
            send({ ...p, daily_cap: p.daily_cap + 1 });
          }}
        >
          +
        </Button>{' '}
        <span className="korvi-agent-meta">{p.runs_today} today</span>
      </p>
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
