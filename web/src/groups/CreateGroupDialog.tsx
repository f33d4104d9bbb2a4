import { useState, type SyntheticEvent } from 'react';
import { useCrew } from '../crew/crew-store.ts';
import { spacesStore } from '../crew/spaces-store.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { groupsApi, type ReplyMode, type WireGroup } from '../lib/api/groups.ts';
import { useSession } from '../session/use-session.ts';
import { Button } from '../ui/Button.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { TextField } from '../ui/TextField.tsx';
import { groupFormProblem, leadToSend } from './group-form.ts';
import { useActiveMembers } from './people.ts';
import { ReplyModeFields } from './ReplyModeFields.tsx';
import './groups.css';

/** Props of {@link CreateGroupDialog}. */
export interface CreateGroupDialogProps {
  readonly workspaceId: string;
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** Called with the new group once the service made it. */
  readonly onCreated: (group: WireGroup) => void;
}

function toggled(list: readonly string[], id: string): readonly string[] {
  return list.includes(id) ? list.filter((x) => x !== id) : [...list, id];
}

/** "Create group": a name, two to ten bots, optional people and who answers. */
export function CreateGroupDialog({
  workspaceId,
  open,
  onOpenChange,
  onCreated,
}: CreateGroupDialogProps) {
  const crew = useCrew(workspaceId);
  const me = useSession().session?.user.id;
  const members = useActiveMembers(workspaceId, me);
  const [name, setName] = useState('');
  const [bots, setBots] = useState<readonly string[]>([]);
  const [people, setPeople] = useState<readonly string[]>([]);
  const [mode, setMode] = useState<ReplyMode>('AUTO');
  const [lead, setLead] = useState<string | undefined>(undefined);
  const [tried, setTried] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const problem = tried ? groupFormProblem(name, bots) : undefined;

  const reset = (): void => {
    setName('');
    setBots([]);
    setPeople([]);
    setMode('AUTO');
    setLead(undefined);
    setTried(false);
    setError(undefined);
  };
  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    setTried(true);
    if (groupFormProblem(name, bots) !== undefined) {
      return;
    }
    setBusy(true);
    setError(undefined);
    try {
      const group = await groupsApi.create(workspaceId, {
        name: name.trim(),
        bot_ids: bots,
        user_ids: people,
        reply_mode: mode,
        lead_bot_id: leadToSend(bots, lead),
      });
      spacesStore(workspaceId).putGroup(group);
      reset();
      onOpenChange(false);
      onCreated(group);
    } catch (e: unknown) {
      setError(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };
  const picked = crew.agents.filter((b) => bots.includes(b.id));
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!busy) {
          onOpenChange(next);
        }
      }}
      dismissable={!busy}
      title="Create group"
      description="One chat with several bots. Mention a bot with @ to ask it; bots can hand the conversation to each other."
    >
      <form className="korvi-group-form" onSubmit={(e) => void submit(e)}>
        <TextField
          label="Name"
          value={name}
          onValueChange={setName}
          placeholder="Launch team"
          maxLength={80}
          autoFocus
        />
        <fieldset className="korvi-group-choices">
          <legend>{`Bots (${String(bots.length)} picked, at least 2)`}</legend>
          {crew.agents.length === 0 ? (
            <p className="korvi-group-note">Hire a bot or two first.</p>
          ) : (
            crew.agents.map((b) => (
              <label key={b.id} className="korvi-group-choice">
                <input
                  type="checkbox"
                  checked={bots.includes(b.id)}
                  onChange={() => {
                    setBots(toggled(bots, b.id));
                  }}
                />
                <span>{b.name}</span>
                {b.title ? <span className="korvi-group-aside">{b.title}</span> : null}
              </label>
            ))
          )}
        </fieldset>
        {members.length > 0 && (
          <fieldset className="korvi-group-choices">
            <legend>People (optional)</legend>
            {members.map((m) => (
              <label key={m.userId} className="korvi-group-choice">
                <input
                  type="checkbox"
                  checked={people.includes(m.userId)}
                  onChange={() => {
                    setPeople(toggled(people, m.userId));
                  }}
                />
                <span>{m.name}</span>
                <span className="korvi-group-aside">{m.email}</span>
              </label>
            ))}
          </fieldset>
        )}
        <ReplyModeFields
          mode={mode}
          lead={leadToSend(bots, lead)}
          bots={picked}
          onChange={(nextMode, nextLead) => {
            setMode(nextMode);
            setLead(nextLead);
          }}
        />
        {problem !== undefined && (
          <p className="korvi-group-error" role="alert">
            {problem}
          </p>
        )}
        {error !== undefined && (
          <p className="korvi-group-error" role="alert">
            {error}
          </p>
        )}
        <div className="korvi-dialog-actions">
          <Button
            type="button"
            disabled={busy}
            onClick={() => {
              onOpenChange(false);
            }}
          >
            Cancel
          </Button>
          <Button type="submit" variant="primary" busy={busy} busyLabel="Creating…">
            Create group
          </Button>
        </div>
      </form>
    </Dialog>
  );
}
