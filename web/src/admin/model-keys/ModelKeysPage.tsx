import { useState } from 'react';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { TextField } from '../../ui/TextField.tsx';
import { shortDate } from '../format.ts';
import { SampleBadge } from '../sample/SampleBadge.tsx';
import { PROVIDERS, providerName, sampleStore, type ModelKey } from '../sample/sample-store.ts';
import '../sample/sample.css';

/** Props of {@link ModelKeysPage}. */
export interface ModelKeysPageProps {
  readonly workspaceId: string;
  /** Owners and admins add and remove keys. */
  readonly canManage: boolean;
}

/** The "Model keys" settings page, on the sample store. */
export default function ModelKeysPage({ workspaceId, canManage }: ModelKeysPageProps) {
  const keys = useResource(`model-keys:${workspaceId}`, () => sampleStore.listKeys(workspaceId));
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<ModelKey | undefined>(undefined);
  const list = keys.data;
  return (
    <div className="korvi-admin-page">
      <div className="korvi-sample-heading">
        <h1>Model keys</h1>
        <SampleBadge />
        {canManage && !adding && list !== undefined && (
          <Button
            variant="primary"
            onClick={() => {
              setAdding(true);
            }}
          >
            Add key
          </Button>
        )}
      </div>
      <p className="korvi-muted">
        Bots use Korvi&apos;s models by default. Add your own key and the provider bills you
        directly; computer hours stay on your plan.
      </p>
      {list === undefined ? (
        keys.error === undefined ? (
          <p role="status">Loading model keys…</p>
        ) : (
          <div role="alert">
            <p>{errorMessage(keys.error)}</p>
            <Button onClick={keys.reload}>Try again</Button>
          </div>
        )
      ) : (
        <>
          {adding && (
            <AddKeyForm
              workspaceId={workspaceId}
              keys={list}
              onAdded={(made) => {
                keys.setData((current) => [
                  ...(current ?? []).filter((k) => k.provider !== made.provider),
                  made,
                ]);
                setAdding(false);
              }}
              onCancel={() => {
                setAdding(false);
              }}
            />
          )}
          {list.length === 0 && !adding && <p>No keys yet. Bots run on Korvi&apos;s models.</p>}
          {list.length > 0 && (
            <ul className="korvi-sample-list" aria-label="Model keys">
              {list.map((key) => {
                const name = providerName(key.provider);
                return (
                  <li key={key.id}>
                    <span className="korvi-key-badge" aria-hidden="true">
                      {name.slice(0, 1)}
                    </span>
                    <span className="korvi-sample-grow">
                      <strong>{name}</strong>{' '}
                      <span className="korvi-muted">
                        ••••{key.last4} · added {shortDate(key.addedAt)}
                      </span>
                    </span>
                    {canManage && (
                      <Button
                        variant="link"
                        onClick={() => {
                          setRemoving(key);
                        }}
                      >
                        Remove
                      </Button>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
          {!canManage && (
            <p className="korvi-muted">Only owners and admins can add or remove keys.</p>
          )}
        </>
      )}
      <ConfirmDialog
        open={removing !== undefined}
        onOpenChange={(open) => {
          if (!open) {
            setRemoving(undefined);
          }
        }}
        title={`Remove the ${providerName(removing?.provider ?? '')} key?`}
        text="Bots that used it switch back to Korvi's models straight away."
        confirmLabel="Remove key"
        busyLabel="Removing…"
        onConfirm={async () => {
          if (removing === undefined) {
            return;
          }
          await sampleStore.removeKey(workspaceId, removing.id);
          keys.setData((current) => (current ?? []).filter((k) => k.id !== removing.id));
          setRemoving(undefined);
        }}
      />
    </div>
  );
}

function AddKeyForm({
  workspaceId,
  keys,
  onAdded,
  onCancel,
}: {
  readonly workspaceId: string;
  readonly keys: readonly ModelKey[];
  readonly onAdded: (made: ModelKey) => void;
  readonly onCancel: () => void;
}) {
  const [provider, setProvider] = useState(
    () => PROVIDERS.find((p) => !keys.some((k) => k.provider === p.id))?.id ?? 'anthropic',
  );
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const replaces = keys.some((k) => k.provider === provider);
  const placeholder = PROVIDERS.find((p) => p.id === provider)?.placeholder ?? '';

  const add = async (): Promise<void> => {
    setBusy(true);
    setError(undefined);
    try {
      onAdded(await sampleStore.addKey(workspaceId, provider, text));
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form
      className="korvi-admin-card korvi-key-form"
      aria-label="Add a key"
      onSubmit={(event) => {
        event.preventDefault();
        void add();
      }}
    >
      {error !== undefined && <Notice tone="problem">{error}</Notice>}
      <div role="radiogroup" aria-label="Provider" className="korvi-choice-row">
        {PROVIDERS.map((p) => (
          <Button
            key={p.id}
            type="button"
            role="radio"
            aria-checked={p.id === provider}
            variant={p.id === provider ? 'primary' : 'secondary'}
            onClick={() => {
              setProvider(p.id);
            }}
          >
            {p.name}
          </Button>
        ))}
      </div>
      {replaces && (
        <p className="korvi-muted">
          This replaces the {providerName(provider)} key you added before.
        </p>
      )}
      <TextField
        label="API key"
        type="password"
        value={text}
        onValueChange={setText}
        placeholder={placeholder}
        autoComplete="off"
        spellCheck={false}
      />
      <div className="korvi-choice-row">
        <Button
          type="submit"
          variant="primary"
          disabled={text.trim().length < 12}
          busy={busy}
          busyLabel="Adding…"
        >
          Add key
        </Button>
        <Button type="button" onClick={onCancel}>
          Cancel
        </Button>
      </div>
    </form>
  );
}
