import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { Dialog } from '../ui/Dialog.tsx';
import { useCrew } from './crew-store.ts';
import { useSpaces } from './spaces-store.ts';
import type { PinKind } from './wire.ts';

interface Candidate {
  readonly kind: PinKind;
  readonly id: string;
  readonly name: string;
  readonly note: string;
}

/** Lists everything not pinned yet; choosing one pins it. */
export function AddPinDialog({
  workspaceId,
  onOpenChange,
}: {
  readonly workspaceId: string;
  readonly onOpenChange: (open: boolean) => void;
}) {
  const { agents } = useCrew(workspaceId);
  const spaces = useSpaces(workspaceId);
  const [search, setSearch] = useState('');
  // The pin being added: the dialog stays open until the service has it, and shows a failure.
  const [adding, setAdding] = useState<string | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);
  const all: Candidate[] = [
    ...agents.map((b) => ({
      kind: 'bot' as const,
      id: b.id,
      name: b.name,
      note: b.title || 'Bot',
    })),
    ...spaces.groups.map((g) => ({
      kind: 'group' as const,
      id: g.id,
      name: g.name,
      note: `Group · ${String(g.bots.length)} bots`,
    })),
    ...spaces.departments.map((d) => ({
      kind: 'department' as const,
      id: d.id,
      name: d.name,
      note: 'Department',
    })),
  ];
  const q = search.trim().toLowerCase();
  const left = all.filter(
    (c) => !spaces.isPinned(c.kind, c.id) && c.name.toLowerCase().includes(q),
  );
  return (
    <Dialog open onOpenChange={onOpenChange} title="Add pin">
      <input
        className="korvi-crew-pin-search"
        type="search"
        aria-label="Search bots, groups and departments"
        placeholder="Search bots, groups and departments"
        value={search}
        onChange={(e) => {
          setSearch(e.target.value);
        }}
        autoFocus
      />
      {left.length === 0 ? (
        <p>{q === '' ? 'Nothing left to pin.' : 'Nothing left to pin that matches.'}</p>
      ) : (
        <ul className="korvi-crew-pin-list">
          {left.map((c) => (
            <li key={`${c.kind}-${c.id}`}>
              <button
                type="button"
                disabled={adding !== undefined}
                aria-busy={adding === `${c.kind}-${c.id}` || undefined}
                onClick={() => {
                  setAdding(`${c.kind}-${c.id}`);
                  setError(undefined);
                  spaces.store.addPin(c.kind, c.id).then(
                    () => {
                      onOpenChange(false);
                    },
                    (e: unknown) => {
                      setAdding(undefined);
                      setError(errorMessage(e));
                    },
                  );
                }}
              >
                <span>{c.name}</span> <span className="korvi-crew-tag">{c.note}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {error === undefined ? null : (
        <p className="korvi-agent-error" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
