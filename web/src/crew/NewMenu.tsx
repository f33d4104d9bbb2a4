import Plus from 'lucide-react/icons/plus';
import { useState, type SyntheticEvent } from 'react';
import { agentsApi } from '../lib/api/agents.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import type { Role } from '../lib/api/organizations.ts';
import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { Menu } from '../ui/Menu.tsx';
import { TextField } from '../ui/TextField.tsx';
import { AddPinDialog } from './AddPinDialog.tsx';
import { crewStore } from './crew-store.ts';
import { DepartmentDialog } from './DepartmentDialog.tsx';
import { useSpaces } from './spaces-store.ts';

/** Props of {@link NewMenu}. */
export interface NewMenuProps {
  readonly workspaceId: string;
  readonly role: Role;
  /** Opens a new bot's conversation after it was created. */
  readonly onCreated: (agentId: string) => void;
  /** Starts a group chat; the item is greyed without it. */
  readonly onCreateGroup?: () => void;
}

type Open = 'bot' | 'pin' | 'department' | undefined;

/** The top bar's "New" menu. */
export default function NewMenu({ workspaceId, onCreated, onCreateGroup }: NewMenuProps) {
  const spaces = useSpaces(workspaceId);
  const [open, setOpen] = useState<Open>(undefined);
  const close = (next: boolean) => {
    if (!next) {
      setOpen(undefined);
    }
  };
  return (
    <>
      <Menu
        align="end"
        trigger={
          <Button variant="ghost" aria-label="New">
            <Plus size={14} aria-hidden /> New
          </Button>
        }
        entries={[
          {
            label: 'New bot',
            onSelect: () => {
              setOpen('bot');
            },
          },
          {
            label: 'Create group',
            disabled: onCreateGroup === undefined,
            onSelect: () => onCreateGroup?.(),
          },
          {
            label: 'Add pin',
            onSelect: () => {
              setOpen('pin');
            },
          },
          spaces.canManageDepartments
            ? {
                label: 'Create department',
                onSelect: () => {
                  setOpen('department');
                },
              }
            : {
                label: 'Create department · Owners and admins',
                disabled: true,
                onSelect: () => undefined,
              },
        ]}
      />
      {open === 'bot' ? (
        <NewBotDialog workspaceId={workspaceId} onOpenChange={close} onCreated={onCreated} />
      ) : null}
      {open === 'pin' ? <AddPinDialog workspaceId={workspaceId} onOpenChange={close} /> : null}
      <DepartmentDialog
        open={open === 'department'}
        onOpenChange={close}
        onSave={(name) => spaces.store.createDepartment(name)}
      />
    </>
  );
}

function NewBotDialog({
  workspaceId,
  onOpenChange,
  onCreated,
}: {
  readonly workspaceId: string;
  readonly onOpenChange: (open: boolean) => void;
  readonly onCreated: (id: string) => void;
}) {
  const [name, setName] = useState('');
  const [title, setTitle] = useState('');
  const [error, setError] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (name.trim() === '') {
      setError('Give it a name.');
      return;
    }
    setBusy(true);
    setError(undefined);
    try {
      const bot = await agentsApi.create({
        org_id: workspaceId,
        name: name.trim(),
        title: title.trim(),
      });
      crewStore(workspaceId).added(bot);
      onOpenChange(false);
      onCreated(bot.id);
    } catch (e: unknown) {
      setError(errorMessage(e));
      setBusy(false);
    }
  };
  return (
    <Dialog open onOpenChange={onOpenChange} title="New bot">
      <form onSubmit={(e) => void submit(e)}>
        <TextField
          label="Name"
          value={name}
          onValueChange={setName}
          maxLength={255}
          placeholder="Give it a name"
          autoFocus
        />
        <TextField
          label="Title"
          value={title}
          onValueChange={setTitle}
          maxLength={255}
          error={error}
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
          <Button type="submit" variant="primary" busy={busy} busyLabel="Creating…">
            Create bot
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
