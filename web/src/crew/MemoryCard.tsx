// One saved memory, shown and edited the same way on a bot's page and the workspace's.
import { useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import type { WireMemory } from './wire.ts';

const SOURCES: Readonly<Record<string, string>> = {
  ASSISTANT: 'Learned in chat',
  USER: 'Written by you',
  SYSTEM: 'Added by Korvi',
};

/** The label of a memory's source; unknown sources show unchanged. */
export function sourceLabel(source: string): string {
  return SOURCES[source] ?? source;
}

/** One memory with "Edit" and "Forget"; where it is saved and forgotten is the page's choice. */
export function MemoryCard({
  item,
  save: saveText,
  forget,
  onChanged,
}: {
  readonly item: WireMemory;
  /** Rewrites the memory; answers it as saved. */
  readonly save: (text: string) => Promise<WireMemory>;
  readonly forget: () => Promise<unknown>;
  /** The memory as saved, or undefined once forgotten. */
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
    run(saveText(text), (next) => {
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
              run(forget(), () => {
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
