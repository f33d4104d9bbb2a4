import { useState } from 'react';
import { agentsApi } from '../../lib/api/agents.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import type { WireAgent, WireMemory } from '../wire.ts';
import { MemoryCard } from '../MemoryCard.tsx';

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
              item={m}
              save={(text) => agentsApi.updateMemory(bot.id, m.id, text)}
              forget={() => agentsApi.forgetMemory(bot.id, m.id)}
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
