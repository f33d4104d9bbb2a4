import { useState } from 'react';
import { agentsApi } from '../../lib/api/agents.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import type { WireAgent, WireMemory } from '../wire.ts';

const SOURCES: Readonly<Record<string, string>> = {
  ASSISTANT: 'Learned in chat',
  USER: 'Written by you',
  SYSTEM: 'Added by Korvi',
};

/** The label of a memory's source; unknown sources show unchanged. */
export function sourceLabel(source: string): string {
  return SOURCES[source] ?? source;
}

/** What a bot remembers about the person. */
export function MemoriesPage({ bot }: { readonly bot: WireAgent }) {
  const [wipes, setWipes] = useState(0);
  const memory = useResource<readonly WireMemory[]>(`agent-memory:${bot.id}:${wipes}`, () =>
    agentsApi.memory(bot.id),
  );
  const [wiping, setWiping] = useState(false);
  const items = memory.data;
  return (
    <div className="korvi-agent-page">
      <h3>Memory</h3>
      <p>
        What {bot.name} remembers about you from your chats. Only you see these. Edit or forget
        anything.
      </p>
      {items === undefined ? (
        memory.error === undefined ? (
          <p aria-busy="true">Loading memory…</p>
        ) : (
          <p role="alert">
            {errorMessage(memory.error)} <Button onClick={memory.reload}>Try again</Button>
          </p>
        )
      ) : items.length === 0 ? (
        <p>
          Nothing yet. As you chat, {bot.name} saves things worth remembering, like your preferences
          and deadlines.
        </p>
      ) : (
        <ul className="korvi-agent-memories">
          {items.map((m) => (
            <MemoryCard
              key={m.id}
              bot={bot}
              item={m}
              onChanged={(next) => {
                memory.setData((list) =>
                  next === undefined
                    ? list?.filter((x) => x.id !== m.id)
                    : list?.map((x) => (x.id === m.id ? next : x)),
                );
              }}
            />
          ))}
        </ul>
      )}
      <Button
        variant="danger"
        onClick={() => {
          setWiping(true);
        }}
      >
        Wipe its memory of you
      </Button>
      <ConfirmDialog
        open={wiping}
        onOpenChange={setWiping}
        title={`Wipe ${bot.name}'s memory of you?`}
        text={`${bot.name} forgets everything it saved about you. Your chats stay, and other people's memories with this bot aren't touched.`}
        confirmLabel="Wipe memory"
        busyLabel="Wiping…"
        onConfirm={async () => {
          await agentsApi.wipeMemory(bot.id);
          setWipes((n) => n + 1);
        }}
      />
    </div>
  );
}

function MemoryCard({
  bot,
  item,
  onChanged,
}: {
  readonly bot: WireAgent;
  readonly item: WireMemory;
  readonly onChanged: (next: WireMemory | undefined) => void;
}) {
  const [editing, setEditing] = useState<string | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);
  const run = <T,>(work: Promise<T>, after: (answer: T) => void) => {
    setError(undefined);
    work.then(after, (e: unknown) => {
      setError(errorMessage(e));
    });
  };
  const save = () => {
    if (editing === undefined || editing.trim() === item.content) {
      setEditing(undefined);
      return;
    }
    const text = editing.trim();
    run(agentsApi.updateMemory(bot.id, item.id, text), (next) => {
      onChanged(next);
      setEditing(undefined);
    });
  };
  return (
    <li className="korvi-agent-memory">
      {editing === undefined ? (
        <>
          <p>{item.content}</p>
          <p className="korvi-agent-meta">
            {sourceLabel(item.source)} · {new Date(item.updated_at).toLocaleString('en-US')}
          </p>
          <Button
            variant="ghost"
            onClick={() => {
              setEditing(item.content);
            }}
          >
            Edit
          </Button>
          <Button
            variant="ghost"
            onClick={() => {
              run(agentsApi.forgetMemory(bot.id, item.id), () => {
                onChanged(undefined);
              });
            }}
          >
            Forget
          </Button>
        </>
      ) : (
        <>
          <input
            aria-label="Edit memory"
            maxLength={500}
            value={editing}
            autoFocus
            onChange={(e) => {
              setEditing(e.target.value);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                save();
              }
              if (e.key === 'Escape') {
                setEditing(undefined);
              }
            }}
          />
          <Button variant="primary" onClick={save}>
            Save
          </Button>
          <Button
            onClick={() => {
              setEditing(undefined);
            }}
          >
            Cancel
          </Button>
        </>
      )}
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
    </li>
  );
}
