import { useState, type ReactNode } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { Button } from '../../ui/Button.tsx';
import { Dialog } from '../../ui/Dialog.tsx';

/** A change sent from a dialog: busy while it runs, its failure's sentence kept for the dialog. */
export interface DialogChange {
  readonly busy: boolean;
  readonly error: string | undefined;
  readonly run: () => void;
}

/** Runs `request` once at a time; success goes to `done`, failure stays in the dialog. */
export function useDialogChange<T>(
  request: () => Promise<T>,
  done: (answer: T) => void,
): DialogChange {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const run = (): void => {
    if (busy) {
      return;
    }
    setBusy(true);
    setError(undefined);
    request().then(done, (failure: unknown) => {
      setError(errorMessage(failure));
      setBusy(false);
    });
  };
  return { busy, error, run };
}

/** Props of {@link ChangeDialog}. */
export interface ChangeDialogProps {
  readonly title: string;
  readonly description: string;
  readonly change: DialogChange;
  readonly onClose: () => void;
  /** The confirm button, after "Cancel". */
  readonly confirm: ReactNode;
  readonly children: ReactNode;
}

/** A billing change dialog: it cannot be closed while its change runs and shows its failure. */
export function ChangeDialog({
  title,
  description,
  change,
  onClose,
  confirm,
  children,
}: ChangeDialogProps) {
  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open && !change.busy) {
          onClose();
        }
      }}
      title={title}
      dismissable={!change.busy}
      description={description}
    >
      {children}
      {change.error !== undefined && (
        <p className="korvi-error" role="alert">
          {change.error}
        </p>
      )}
      <div className="korvi-dialog-actions">
        <Button onClick={onClose} disabled={change.busy}>
          Cancel
        </Button>
        {confirm}
      </div>
    </Dialog>
  );
}
