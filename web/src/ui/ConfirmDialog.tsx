import { useEffect, useRef, useState, type ReactNode, type SyntheticEvent } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from './Button.tsx';
import { Dialog } from './Dialog.tsx';

/** Props of {@link ConfirmDialog}. */
export interface ConfirmDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** Names the thing about to go, as a question. */
  readonly title: ReactNode;
  /** Says what survives and what does not. */
  readonly text: ReactNode;
  /** Label of the confirm button, such as "Delete account". */
  readonly confirmLabel: string;
  /** Label while the action runs, such as "Deleting…". */
  readonly busyLabel: string;
  /** Runs the action; a rejection shows its sentence inside the dialog, which stays open. */
  readonly onConfirm: () => Promise<void>;
  /** Extra inputs the action needs, between the text and the buttons. */
  readonly children?: ReactNode;
  readonly confirmDisabled?: boolean;
}

/**
 * The confirmation for destructive actions: title, what survives, "Cancel" and a red confirm
 * button whose label turns busy. Success closes it; failure keeps it open with the sentence.
 */
export function ConfirmDialog({
  open,
  onOpenChange,
  title,
  text,
  confirmLabel,
  busyLabel,
  onConfirm,
  children,
  confirmDisabled = false,
}: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const changeOpen = (next: boolean): void => {
    if (!next) {
      setFailure(undefined);
    }
    onOpenChange(next);
  };

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (busy || confirmDisabled) {
      return;
    }
    setBusy(true);
    setFailure(undefined);
    try {
      await onConfirm();
      if (mounted.current) {
        setBusy(false);
        changeOpen(false);
      }
    } catch (error) {
      if (mounted.current) {
        setBusy(false);
        setFailure(errorMessage(error));
      }
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={changeOpen}
      title={title}
      description={text}
      dismissable={!busy}
    >
      <form className="korvi-confirm-form" onSubmit={(event) => void submit(event)}>
        {children}
        {failure !== undefined && (
          <p className="korvi-confirm-failure" role="alert">
            {failure}
          </p>
        )}
        <div className="korvi-dialog-actions">
          <Button
            variant="ghost"
            disabled={busy}
            onClick={() => {
              changeOpen(false);
            }}
          >
            Cancel
          </Button>
          <Button
            type="submit"
            variant="danger"
            busy={busy}
            busyLabel={busyLabel}
            disabled={confirmDisabled}
          >
            {confirmLabel}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
