import { useEffect, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { memoryApi, type WireMemoryOverview } from '../lib/api/memory.ts';
import { useResource } from '../state/use-resource.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { MemoryCard } from './MemoryCard.tsx';
import type { WireMemory } from './wire.ts';
import './panel/panel.css';

/** Props of {@link MemorySettingsPage}. */
export interface MemorySettingsPageProps {
  readonly workspaceId: string;
  /** The workspace's name for the introduction. */
  readonly workspaceName?: string;
}

type Wipe =
  | { readonly kind: 'shared' }
  | { readonly kind: 'bot'; readonly id: string; readonly name: string };

/** The overview with one memory replaced by its rewritten copy, wherever it is listed. */
function replaceMemory(overview: WireMemoryOverview, next: WireMemory): WireMemoryOverview {
  const swap = (items: readonly WireMemory[]) => items.map((m) => (m.id === next.id ? next : m));
  return {
    shared: swap(overview.shared),
    bots: overview.bots.map((b) => ({ ...b, memories: swap(b.memories) })),
  };
}

/** What every bot of the workspace remembers about the person. */
export default function MemorySettingsPage({
  workspaceId,
  workspaceName,
}: MemorySettingsPageProps) {
  const [typed, setTyped] = useState('');
  const [search, setSearch] = useState('');
  useEffect(() => {
    const timer = setTimeout(() => {
      setSearch(typed.trim());
    }, 300);
    return () => {
      clearTimeout(timer);
    };
  }, [typed]);
  const overview = useResource<WireMemoryOverview>(`memory:${workspaceId}:${search}`, () =>
    memoryApi.overview(workspaceId, search),
  );
  const [adding, setAdding] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const [wipe, setWipe] = useState<Wipe | undefined>(undefined);
  const data = overview.data;
  const list = (items: readonly WireMemory[]) => (
    <ul className="korvi-agent-memories">
      {items.map((m) => (
        <MemoryCard
          key={m.id}
          item={m}
          save={(text) => memoryApi.update(m.id, text)}
          forget={() => memoryApi.forget(m.id)}
          onChanged={(next) => {
            // A rewrite shows at once; a forgotten memory changes the counts, so the page reloads.
            if (next === undefined) {
              overview.reload();
            } else {
              overview.setData((old) => old && replaceMemory(old, next));
            }
          }}
        />
      ))}
    </ul>
  );
  return (
    <section className="korvi-agent-page" aria-label="Memory">
      <h2>Memory</h2>
      <p>
        What your bots in {workspaceName ?? 'this workspace'} remember about you, from your chats.
        Only you see these. Edit or forget anything; a bot also shows a card in the chat whenever it
        saves something.
      </p>
      <input
        type="search"
        aria-label="Search memory"
        placeholder="Search memory"
        value={typed}
        onChange={(e) => {
          setTyped(e.target.value);
        }}
      />
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
      {data === undefined ? (
        overview.error === undefined ? (
          <p aria-busy="true">Loading memory…</p>
        ) : (
          <p role="alert">
            {errorMessage(overview.error)} <Button onClick={overview.reload}>Try again</Button>
          </p>
        )
      ) : (
        <>
          <h3>Every bot</h3>
          <p className="korvi-agent-meta">
            Things all your bots here know, like your name, role and how you like answers.
          </p>
          <form
            onSubmit={(e) => {
              e.preventDefault();
              const text = adding.trim();
              if (text === '') {
                return;
              }
              setBusy(true);
              setError(undefined);
              memoryApi.addShared(workspaceId, text).then(
                () => {
                  setAdding('');
                  setBusy(false);
                  overview.reload();
                },
                (err: unknown) => {
                  setError(errorMessage(err));
                  setBusy(false);
                },
              );
            }}
          >
            <input
              aria-label="Add something every bot should know"
              placeholder="Add something every bot should know"
              maxLength={500}
              value={adding}
              onChange={(e) => {
                setAdding(e.target.value);
              }}
            />
            <Button type="submit" busy={busy} busyLabel="Adding…" disabled={adding.trim() === ''}>
              Add
            </Button>
          </form>
          {data.shared.length === 0 ? (
            <p>{search === '' ? 'Nothing shared yet.' : 'Nothing shared matches.'}</p>
          ) : (
            <>
              {list(data.shared)}
              {search === '' ? (
                <Button
                  variant="ghost"
                  onClick={() => {
                    setWipe({ kind: 'shared' });
                  }}
                >
                  Forget all
                </Button>
              ) : null}
            </>
          )}
          {data.bots.map((b) => (
            <section key={b.agent_id} aria-label={b.name}>
              <h3>{b.name}</h3>
              <p className="korvi-agent-meta">
                {b.title === '' ? '' : `${b.title} · `}
                {b.memories.length} {b.memories.length === 1 ? 'memory' : 'memories'}
              </p>
              {b.memories.length === 0 ? (
                <p>
                  {search === ''
                    ? `Nothing yet. As you chat, ${b.name} saves things worth remembering.`
                    : 'Nothing matches.'}
                </p>
              ) : (
                <>
                  {list(b.memories)}
                  {search === '' ? (
                    <Button
                      variant="ghost"
                      onClick={() => {
                        setWipe({ kind: 'bot', id: b.agent_id, name: b.name });
                      }}
                    >
                      Forget all
                    </Button>
                  ) : null}
                </>
              )}
            </section>
          ))}
        </>
      )}
      <ConfirmDialog
        open={wipe !== undefined}
        onOpenChange={(open) => {
          if (!open) {
            setWipe(undefined);
          }
        }}
        title={
          wipe?.kind === 'bot'
            ? `Forget everything ${wipe.name} remembers?`
            : 'Forget everything every bot shares?'
        }
        text={
          wipe?.kind === 'bot'
            ? `${wipe.name} starts over knowing nothing about you from your chats. This can't be undone.`
            : "Your bots here stop knowing what they shared about you. Each bot's own memories stay. This can't be undone."
        }
        confirmLabel="Forget all"
        busyLabel="Forgetting…"
        onConfirm={async () => {
          if (wipe?.kind === 'bot') {
            await memoryApi.wipeBot(wipe.id);
          } else {
            await memoryApi.wipeShared(workspaceId);
          }
          overview.reload();
        }}
      />
    </section>
  );
}
