import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';

/** Props of {@link WatchDialog}. */
export interface WatchDialogProps {
  /** The bot whose computer to watch; the dialog shows while one is set. */
  readonly botName: string | undefined;
  readonly onClose: () => void;
  /** Goes to the Computers section, where every tab shows live. */
  readonly onOpenComputers: () => void;
}

/** The palette's "Watch {bot}'s computer": says where the bot's tabs show live and goes there. */
export function WatchDialog({ botName, onClose, onOpenComputers }: WatchDialogProps) {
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
          {botName}&apos;s browser tabs show live in Computers, beside every other tab of the
          workspace computer. Open one to watch it or take over.
        </p>
      }
    >
      <div className="korvi-dialog-actions">
        <Button onClick={onClose}>Close</Button>
        <Button
          variant="primary"
          onClick={() => {
            onClose();
            onOpenComputers();
          }}
        >
          Open Computers
        </Button>
      </div>
    </Dialog>
  );
}
