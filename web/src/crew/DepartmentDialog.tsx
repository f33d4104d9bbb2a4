import { useState, type SyntheticEvent } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { TextField } from '../ui/TextField.tsx';

/** Props of {@link DepartmentDialog}. */
export interface DepartmentDialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** The current name when renaming; absent when creating. */
  readonly initialName?: string;
  readonly onSave: (name: string) => Promise<void>;
}

/** Creates or renames a department. */
export function DepartmentDialog({
  open,
  onOpenChange,
  initialName,
  onSave,
}: DepartmentDialogProps) {
  const renaming = initialName !== undefined;
  const [name, setName] = useState(initialName ?? '');
  const [error, setError] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    const trimmed = name.trim();
    if (trimmed === '') {
      setError('Give the department a name.');
      return;
    }
    setBusy(true);
    setError(undefined);
    try {
      await onSave(trimmed);
      setName('');
      onOpenChange(false);
    } catch (e: unknown) {
      setError(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title={renaming ? 'Rename department' : 'Create department'}
      description={
        renaming
          ? undefined
          : "A section of the crew list for a team's bots and groups. Everyone in the workspace sees it."
      }
    >
      <form onSubmit={(e) => void submit(e)}>
        <TextField
          label="Name"
          value={name}
          onValueChange={setName}
          placeholder="Sales"
          maxLength={60}
          error={error}
          autoFocus
        />
        <div className="korvi-dialog-actions">
          <Button
            type="button"
            onClick={() => {
              onOpenChange(false);
            }}
          >
            Cancel
          </Button>
          <Button type="submit" variant="primary" busy={busy} busyLabel="Saving…">
            {renaming ? 'Rename' : 'Create department'}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
