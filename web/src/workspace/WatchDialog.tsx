import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';

/** Props of {@link WatchDialog}. */
export interface WatchDialogProps {
  /** The bot whose computer to watch; the dialog shows while one is set. */
  readonly botName: string | undefined;
  readonly onClose: () => void;
}

/** The palette's "Watch {bot}'s computer": says plainly that the live view is not here yet. */
export function WatchDialog({ botName, onClose }: WatchDialogProps) {
  return (
    <Dialog
      open={botName !== undefined}
      onOpenChange={(open) => {
        if (!open) {
          onClose();
        }
      }}
      title={`Watch ${botName ?? ''}'s computer`}
      description={
        <p>
          Watching a bot at work on the workspace computer isn&apos;t available in this version yet.
          When it is, this shows {botName}&apos;s browser tabs, terminal and files live, and lets
          you take over.
        </p>
      }
    >
      <div className="korvi-dialog-actions">
        <Button variant="primary" onClick={onClose}>
          Close
        </Button>
      </div>
    </Dialog>
  );
}
