// The bot's model, chosen from the composer's toolbar.
import { useState } from 'react';
import ChevronDown from 'lucide-react/icons/chevron-down';
import { useCrew } from '../../crew/crew-store.ts';
import { agentsApi } from '../../lib/api/agents.ts';
import { aiApi } from '../../lib/api/ai.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { Popover } from '../../ui/Popover.tsx';
import { modelChoices, modelLabel, readCatalogue, type ModelCatalogue } from './model-choices.ts';

/** Props of {@link ModelPicker}. */
export interface ModelPickerProps {
  readonly workspaceId: string;
  readonly agentId: string;
}

/** A button naming the bot's model, with a searchable menu of the catalogue. */
export function ModelPicker({ workspaceId, agentId }: ModelPickerProps) {
  const crew = useCrew(workspaceId);
  const bot = crew.agents.find((b) => b.id === agentId);
  const catalogue = useResource<ModelCatalogue>(
    'ai-models',
    async () => readCatalogue(await aiApi.models()),
    true,
  );
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [saving, setSaving] = useState<string | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  if (bot === undefined) {
    return null;
  }
  const current = bot.model === '' ? 'auto' : bot.model;

  const choose = async (key: string): Promise<void> => {
    if (key === current) {
      setOpen(false);
      return;
    }
    setSaving(key);
    setFailure(undefined);
    try {
      crew.store.changed(await agentsApi.update(bot.id, { model: key }));
      setOpen(false);
    } catch (error) {
      setFailure(errorMessage(error));
    } finally {
      setSaving(undefined);
    }
  };

  const data = catalogue.data;
  const choices = data === undefined ? undefined : modelChoices(data, search);
  const option = (key: string, label: string, note?: string) => (
    <li key={key}>
      <button
        type="button"
        role="menuitemradio"
        aria-checked={key === current}
        disabled={saving !== undefined}
        onClick={() => void choose(key)}
      >
        <span>{saving === key ? 'Saving…' : label}</span>
        {note !== undefined && <span className="korvi-model-note">{note}</span>}
      </button>
    </li>
  );

  return (
    <Popover
      label="Choose a model"
      open={open}
      onOpenChange={(next) => {
        setOpen(next);
        setSearch('');
        setFailure(undefined);
      }}
      side="top"
      trigger={
        <Button
          variant="ghost"
          aria-label={`Model: ${modelLabel(bot.model, data)}`}
          disabled={bot.access_type === 'VIEWER'}
        >
          {modelLabel(bot.model, data)} <ChevronDown aria-hidden size={14} />
        </Button>
      }
    >
      <div className="korvi-model-menu">
        <input
          type="search"
          aria-label="Search models"
          placeholder="Search models"
          value={search}
          onChange={(event) => {
            setSearch(event.target.value);
          }}
        />
        {data === undefined && catalogue.error === undefined && <p>Loading models…</p>}
        {data === undefined && catalogue.error !== undefined && (
          <p role="alert">{errorMessage(catalogue.error)}</p>
        )}
        {choices !== undefined && (
          <ul role="menu" aria-label="Models">
            {choices.auto &&
              option(
                'auto',
                'Auto',
                data?.autoName === undefined ? 'Korvi picks' : `Now ${data.autoName}`,
              )}
            {choices.groups.map((group) => (
              <li key={group.provider} role="presentation">
                <span className="korvi-model-provider">{group.provider}</span>
                <ul role="group" aria-label={group.provider}>
                  {group.models.map((m) => option(m.key, m.name))}
                </ul>
              </li>
            ))}
          </ul>
        )}
        {choices !== undefined && !choices.auto && choices.groups.length === 0 && (
          <p>No model matches.</p>
        )}
        {failure !== undefined && <p role="alert">{failure}</p>}
      </div>
    </Popover>
  );
}
