import { useState } from 'react';
import { useCrew } from '../crew/crew-store.ts';
import { spacesStore } from '../crew/spaces-store.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { groupsApi, type ReplyMode, type WireGroup } from '../lib/api/groups.ts';
import { useSession } from '../session/use-session.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { Dialog } from '../ui/Dialog.tsx';
import { TextField } from '../ui/TextField.tsx';
import { useActiveMembers } from './people.ts';
import { ReplyModeFields } from './ReplyModeFields.tsx';

/** Props of {@link GroupSettingsDialog}. */
export interface GroupSettingsDialogProps {
  readonly workspaceId: string;
  readonly group: WireGroup;
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** After the person left or deleted the group. */
  readonly onGone: () => void;
}

/** "Group settings": rename, who answers, bots, people, leaving and deleting. */
export function GroupSettingsDialog({
  workspaceId,
  group,
  open,
  onOpenChange,
  onGone,
}: GroupSettingsDialogProps) {
  const me = useSession().session?.user.id;
  const crew = useCrew(workspaceId);
  const members = useActiveMembers(workspaceId, undefined);
  const [name, setName] = useState(group.name);
  const [error, setError] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const spaces = spacesStore(workspaceId);
  const manage = group.can_manage;

  // Every change waits for the service; the group it returns replaces the old one.
  const change = async (work: () => Promise<WireGroup>): Promise<void> => {
    setBusy(true);
    setError(undefined);
    try {
      spaces.putGroup(await work());
    } catch (e: unknown) {
      setError(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };
  const gone = (): void => {
    spaces.dropGroup(group.id);
    onOpenChange(false);
    onGone();
  };
  const leave = async (): Promise<void> => {
    if (me === undefined) {
      return;
    }
    setBusy(true);
    setError(undefined);
    try {
      await groupsApi.removePerson(group.id, me);
      gone();
    } catch (e: unknown) {
      setError(errorMessage(e));
    } finally {
      setBusy(false);
    }
  };
  const setMode = (mode: ReplyMode, lead: string | undefined): void => {
    const fallback = group.bots.some((b) => b.id === group.lead_bot_id)
      ? group.lead_bot_id
      : (group.bots[0]?.id ?? '');
    void change(() =>
      groupsApi.update(group.id, { reply_mode: mode, lead_bot_id: lead ?? fallback }),
    );
  };
  const trimmed = name.trim();
  const botsToAdd = crew.agents.filter((a) => !group.bots.some((b) => b.id === a.id));
  const peopleToAdd = members.filter((m) => !group.people.some((p) => p.id === m.userId));
  return (
    <Dialog open={open} onOpenChange={onOpenChange} title={`${group.name} settings`}>
      <div className="korvi-group-form">
        {error !== undefined && (
          <p className="korvi-group-error" role="alert">
            {error}
          </p>
        )}
        {manage ? (
          <form
            className="korvi-group-lead"
            onSubmit={(e) => {
              e.preventDefault();
              void change(() => groupsApi.update(group.id, { name: trimmed }));
            }}
          >
            <TextField label="Name" value={name} onValueChange={setName} maxLength={80} />
            <Button type="submit" disabled={busy || trimmed === '' || trimmed === group.name}>
              Rename
            </Button>
          </form>
        ) : (
          <p>{group.name}</p>
        )}
        <ReplyModeFields
          mode={group.reply_mode}
          lead={group.lead_bot_id}
          bots={group.bots}
          disabled={!manage || busy}
          onChange={setMode}
        />
        <section aria-label="Bots">
          <h3 className="korvi-group-aside">Bots</h3>
          <ul className="korvi-group-people">
            {group.bots.map((b) => (
              <li key={b.id}>
                <span>
                  {b.name}
                  {b.id === group.lead_bot_id ? (
                    <span className="korvi-group-aside"> Lead</span>
                  ) : null}
                </span>
                {manage && group.bots.length > 2 && (
                  <Button
                    variant="link"
                    disabled={busy}
                    aria-label={`Remove ${b.name}`}
                    onClick={() => void change(() => groupsApi.removeBot(group.id, b.id))}
                  >
                    Remove
                  </Button>
                )}
              </li>
            ))}
          </ul>
          {manage && botsToAdd.length > 0 && (
            <select
              aria-label="Add a bot"
              value=""
              disabled={busy}
              onChange={(e) => {
                const id = e.target.value;
                void change(() => groupsApi.addMembers(group.id, { bot_ids: [id] }));
              }}
            >
              <option value="">Add a bot…</option>
              {botsToAdd.map((a) => (
                <option key={a.id} value={a.id}>
                  {a.name}
                </option>
              ))}
            </select>
          )}
        </section>
        <section aria-label="People">
          <h3 className="korvi-group-aside">People</h3>
          <ul className="korvi-group-people">
            {group.people.map((p) => (
              <li key={p.id}>
                <span>
                  {p.name}
                  {p.id === me ? ' (you)' : ''}
                  {p.role === 'OWNER' ? <span className="korvi-group-aside"> Owner</span> : null}
                </span>
                {manage && p.id !== me && (
                  <Button
                    variant="link"
                    disabled={busy}
                    aria-label={`Remove ${p.name}`}
                    onClick={() =>
                      void change(async () => {
                        await groupsApi.removePerson(group.id, p.id);
                        return groupsApi.get(group.id);
                      })
                    }
                  >
                    Remove
                  </Button>
                )}
              </li>
            ))}
          </ul>
          {manage && peopleToAdd.length > 0 && (
            <select
              aria-label="Add a person"
              value=""
              disabled={busy}
              onChange={(e) => {
                const id = e.target.value;
                void change(() => groupsApi.addMembers(group.id, { user_ids: [id] }));
              }}
            >
              <option value="">Add a person…</option>
              {peopleToAdd.map((m) => (
                <option key={m.userId} value={m.userId}>
                  {m.name}
                </option>
              ))}
            </select>
          )}
        </section>
        <div className="korvi-dialog-actions">
          <Button disabled={busy} onClick={() => void leave()}>
            Leave group
          </Button>
          {manage && (
            <Button
              variant="danger"
              disabled={busy}
              onClick={() => {
                setDeleting(true);
              }}
            >
              Delete group
            </Button>
          )}
        </div>
      </div>
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title={`Delete ${group.name}?`}
        text="The group and its conversation are deleted for everyone. Its bots stay in the crew."
        confirmLabel="Delete for everyone"
        busyLabel="Deleting…"
        onConfirm={async () => {
          await groupsApi.remove(group.id);
          gone();
        }}
      />
    </Dialog>
  );
}
