// The notification settings page. It is shown only inside the settings frame, which brings the
// styles every settings page shares, so it loads none of its own.
import { useRef, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { userApi, type WireSettings } from '../lib/api/me.ts';
import { useResource } from '../state/use-resource.ts';
import { Button } from '../ui/Button.tsx';
import { Switch } from '../ui/Switch.tsx';
import { playTone, useUiSounds, writeUiSounds } from '../ui/sounds/index.ts';

/** The kinds of message the service may send, in the order the page lists them. */
export const NOTIFICATION_KINDS = [
  { id: 'approvals', label: 'When a bot needs a yes' },
  { id: 'failures', label: 'When a bot gets stuck' },
  { id: 'replies', label: 'When a bot answers while Korvi is closed' },
  { id: 'daily', label: "Chief's daily summary" },
  { id: 'weekly', label: 'Weekly report' },
] as const;

/** The settings operations the page uses; tests pass their own. */
export type SettingsApi = Pick<typeof userApi, 'settings' | 'updateSettings'>;

/** Props of {@link NotificationSettingsPage}. */
export interface NotificationSettingsPageProps {
  readonly userId: string;
  readonly api?: SettingsApi;
}

type Switches = Readonly<Record<string, boolean>>;

/** The "Notifications" settings page: which messages the service sends, and the sounds. */
export default function NotificationSettingsPage({
  userId,
  api = userApi,
}: NotificationSettingsPageProps) {
  const settings = useResource<WireSettings>(`settings:${userId}`, api.settings);
  const [problem, setProblem] = useState<string | undefined>(undefined);
  // Only the latest save may settle the switches; an older answer is already out of date.
  const latestSave = useRef(0);
  const data = settings.data;

  const change = (id: string, on: boolean) => {
    if (data === undefined) {
      return;
    }
    const previous = data.notifications;
    const next: Switches = { ...previous, [id]: on };
    setProblem(undefined);
    settings.setData((current) => ({ ...(current ?? data), notifications: next }));
    latestSave.current += 1;
    const save = latestSave.current;
    api.updateSettings({ notifications: next }).then(
      (answer) => {
        if (save === latestSave.current) {
          settings.setData(() => answer);
        }
      },
      (error: unknown) => {
        if (save !== latestSave.current) {
          return;
        }
        settings.setData((current) => ({ ...(current ?? data), notifications: previous }));
        setProblem(errorMessage(error));
      },
    );
  };

  return (
    <div className="korvi-admin-page">
      <h1>Notifications</h1>
      {data === undefined ? (
        <NotLoaded
          failed={settings.error !== undefined && !settings.loading}
          error={settings.error}
          onRetry={settings.reload}
        />
      ) : (
        <section aria-label="What Korvi tells you about">
          {problem !== undefined && (
            <p className="korvi-error" role="alert">
              {problem}
            </p>
          )}
          {NOTIFICATION_KINDS.map((kind) => (
            <Switch
              key={kind.id}
              label={kind.label}
              checked={data.notifications[kind.id] !== false}
              onCheckedChange={(on) => {
                change(kind.id, on);
              }}
            />
          ))}
        </section>
      )}
      <SoundsSwitch />
    </div>
  );
}

function NotLoaded({
  failed,
  error,
  onRetry,
}: {
  readonly failed: boolean;
  readonly error: unknown;
  readonly onRetry: () => void;
}) {
  if (!failed) {
    return <p className="korvi-muted">Loading notifications…</p>;
  }
  return (
    <div role="alert">
      <p className="korvi-error">{errorMessage(error)}</p>
      <Button variant="secondary" onClick={onRetry}>
        Try again
      </Button>
    </div>
  );
}

function SoundsSwitch() {
  const on = useUiSounds();
  return (
    <section aria-label="Sounds">
      <Switch
        label="Sounds"
        checked={on}
        onCheckedChange={(next) => {
          writeUiSounds(next);
          if (next) {
            playTone('click');
          }
        }}
      />
      <p className="korvi-muted">
        A tick when you click, a softer one when you point at something. This computer only.
      </p>
    </section>
  );
}
