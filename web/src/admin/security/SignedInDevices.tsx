import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import { lastActiveText } from '../sample/last-active.ts';
import { sampleStore, type Device } from '../sample/sample-store.ts';

/** The devices signed in to the person's account, with "Sign out" for the others. */
export function SignedInDevices() {
  const devices = useResource('devices', () => sampleStore.devices());
  const [leaving, setLeaving] = useState<Device | undefined>(undefined);
  const now = new Date();
  return (
    <section className="korvi-security-section" aria-label="Signed-in devices">
      <h2>Signed-in devices</h2>
      {devices.data === undefined ? (
        devices.error === undefined ? (
          <p role="status">Loading devices…</p>
        ) : (
          <div role="alert">
            <p>{errorMessage(devices.error)}</p>
            <Button onClick={devices.reload}>Try again</Button>
          </div>
        )
      ) : (
        <ul className="korvi-sample-list" aria-label="Devices">
          {devices.data.map((device) => (
            <li key={device.id}>
              <span className="korvi-sample-grow">
                <strong>{device.name}</strong>
                <br />
                <span className="korvi-muted">
                  {device.location} · {lastActiveText(device.lastActiveAt, now)}
                </span>
              </span>
              {device.current ? (
                <span className="korvi-muted">This device</span>
              ) : (
                <Button
                  variant="link"
                  onClick={() => {
                    setLeaving(device);
                  }}
                >
                  Sign out
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}
      <ConfirmDialog
        open={leaving !== undefined}
        onOpenChange={(open) => {
          if (!open) {
            setLeaving(undefined);
          }
        }}
        title={`Sign out ${leaving?.name ?? ''}?`}
        text="Korvi on that device signs out the next time it checks in. Signing in again needs your password."
        confirmLabel="Sign out"
        busyLabel="Signing out…"
        onConfirm={async () => {
          if (leaving === undefined) {
            return;
          }
          await sampleStore.signOutDevice(leaving.id);
          devices.setData((current) => (current ?? []).filter((d) => d.id !== leaving.id));
          setLeaving(undefined);
        }}
      />
    </section>
  );
}
