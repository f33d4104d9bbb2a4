import { useMemo, useState } from 'react';
import type { WireAgent } from '../lib/api/agents.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { routinesApi } from '../lib/api/routines.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { Notice } from '../ui/Notice.tsx';
import {
  changedFields,
  deviceZone,
  formOf,
  formProblems,
  platformZones,
  type RoutineForm,
} from './form.ts';
import { isActive, routineFromWire, runFromWire, type Routine } from './routine.ts';
import { RoutineFormFields } from './RoutineFormFields.tsx';
import type { RoutinesStore } from './routines-store.ts';

/** Props of {@link RoutineSettings}. */
export interface RoutineSettingsProps {
  readonly routine: Routine;
  readonly bots: readonly WireAgent[];
  readonly store: RoutinesStore;
  /** A run was started with Run now. */
  readonly onRunStarted?: () => void;
}

type Busy = 'saving' | 'starting' | undefined;

/** A routine's Settings tab: its form with Save and Discard, Run now, and Delete. */
export function RoutineSettings({ routine, bots, store, onRunStarted }: RoutineSettingsProps) {
  const zone = useMemo(() => deviceZone(), []);
  const zones = useMemo(() => platformZones(), []);
  const [form, setForm] = useState<RoutineForm>(() => formOf(routine));
  const [tried, setTried] = useState(false);
  const [busy, setBusy] = useState<Busy>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [deleting, setDeleting] = useState(false);
  const changes = changedFields(routine, form);
  const dirty = Object.keys(changes).length > 0;
  const problems = formProblems(form, zones);
  const running = isActive(routine.lastRun);

  const attempt = async (kind: Busy, work: () => Promise<void>): Promise<void> => {
    setBusy(kind);
    setFailure(undefined);
    try {
      await work();
    } catch (error: unknown) {
      setFailure(errorMessage(error));
    } finally {
      setBusy(undefined);
    }
  };
  const save = (): void => {
    setTried(true);
    if (Object.keys(problems).length > 0) {
      return;
    }
    void attempt('saving', async () => {
      const saved = routineFromWire(await routinesApi.update(routine.id, changes));
      store.changed(saved);
      setForm(formOf(saved));
      setTried(false);
    });
  };
  const runNow = (): void => {
    void attempt('starting', async () => {
      const run = runFromWire(await routinesApi.runNow(routine.id));
      // Live events may have carried the run further (even to its end) before this answer came.
      const current = store.snapshot().data?.find((r) => r.id === routine.id) ?? routine;
      if (current.lastRun?.id !== run.id) {
        store.changed({ ...current, lastRun: run });
      }
      onRunStarted?.();
    });
  };

  return (
    <form
      className="korvi-routine-settings"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        save();
      }}
    >
      <RoutineFormFields
        form={form}
        onChange={setForm}
        bots={bots}
        problems={tried ? problems : {}}
        zones={zones}
        deviceZone={zone}
        disabled={busy === 'saving'}
      />
      {failure !== undefined && <Notice tone="problem">{failure}</Notice>}
      {dirty && <p className="korvi-routines-muted">Run now uses the saved version.</p>}
      <div className="korvi-dialog-actions">
        <Button type="submit" variant="primary" disabled={!dirty || busy !== undefined}>
          {busy === 'saving' ? 'Saving…' : 'Save'}
        </Button>
        {dirty && (
          <Button
            type="button"
            variant="ghost"
            disabled={busy === 'saving'}
            onClick={() => {
              setForm(formOf(routine));
              setTried(false);
              setFailure(undefined);
            }}
          >
            Discard
          </Button>
        )}
        <Button
          type="button"
          disabled={running || busy !== undefined}
          title={running ? "It's running now" : undefined}
          onClick={runNow}
        >
          {running ? 'Running…' : busy === 'starting' ? 'Starting…' : 'Run now'}
        </Button>
        <Button
          type="button"
          variant="danger"
          onClick={() => {
            setDeleting(true);
          }}
        >
          Delete
        </Button>
      </div>
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title={`Delete ${routine.name}?`}
        text="It stops running, and its activity and runs are gone. This can't be undone."
        confirmLabel="Delete routine"
        busyLabel="Deleting…"
        onConfirm={async () => {
          await routinesApi.remove(routine.id);
          store.removed(routine.id);
        }}
      />
    </form>
  );
}
