import { useMemo, useState } from 'react';
import type { WireAgent } from '../lib/api/agents.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import type { WireRoutine, WireRoutineFields } from '../lib/api/routines.ts';
import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { Notice } from '../ui/Notice.tsx';
import {
  createFields,
  deviceZone,
  formProblems,
  newForm,
  platformZones,
  type RoutineForm,
} from './form.ts';
import { routineFromWire, type Routine } from './routine.ts';
import { RoutineFormFields } from './RoutineFormFields.tsx';

/** Props of {@link NewRoutineDialog}. */
export interface NewRoutineDialogProps {
  readonly bots: readonly WireAgent[];
  readonly create: (fields: WireRoutineFields) => Promise<WireRoutine>;
  readonly onCreated: (routine: Routine) => void;
  readonly onClose: () => void;
}

/** The dialog that makes a routine; it stays open with the service's message when that fails. */
export function NewRoutineDialog({ bots, create, onCreated, onClose }: NewRoutineDialogProps) {
  const zone = useMemo(() => deviceZone(), []);
  const zones = useMemo(() => platformZones(), []);
  const [form, setForm] = useState<RoutineForm>(() =>
    newForm(
      bots.map((bot) => bot.id),
      zone,
    ),
  );
  const [tried, setTried] = useState(false);
  const [creating, setCreating] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const problems = formProblems(form, zones);
  const submit = async (): Promise<void> => {
    setTried(true);
    if (Object.keys(problems).length > 0) {
      return;
    }
    setCreating(true);
    setFailure(undefined);
    try {
      onCreated(routineFromWire(await create(createFields(form, zone))));
    } catch (error: unknown) {
      setFailure(errorMessage(error));
      setCreating(false);
    }
  };
  return (
    <Dialog
      open
      dismissable={!creating}
      onOpenChange={(open) => {
        if (!open) {
          onClose();
        }
      }}
      title="New routine"
      description="A job a bot does for you on a schedule, without being asked. You can stop or answer it any time."
    >
      <form
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <RoutineFormFields
          form={form}
          onChange={setForm}
          bots={bots}
          problems={tried ? problems : {}}
          zones={zones}
          deviceZone={zone}
          disabled={creating}
        />
        {failure !== undefined && <Notice tone="problem">{failure}</Notice>}
        <div className="korvi-dialog-actions">
          <Button type="button" variant="ghost" disabled={creating} onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" variant="primary" disabled={creating || bots.length === 0}>
            {creating ? 'Creating…' : 'Create routine'}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
