import ArrowLeft from 'lucide-react/icons/arrow-left';
import { useEffect, useState, type ReactNode } from 'react';
import { agentsApi } from '../lib/api/agents.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { useCrew } from './crew-store.ts';
import { Face } from '../faces/Face.tsx';
import { LookDialog } from '../faces/LookDialog.tsx';
import { colorReference } from '../faces/look.ts';
import { longDate } from './format.ts';
import { InlineField } from './panel/InlineField.tsx';
import { InstructionsPage } from './panel/InstructionsPage.tsx';
import { MemoriesPage } from './panel/MemoriesPage.tsx';
import { ProactivePage } from './panel/ProactivePage.tsx';
import { preloadToolsPage } from './panel/preload.ts';
import { ToolsPage } from './panel/ToolsPage.tsx';
import type { AccessType, WireAgent } from './wire.ts';
import './panel/panel.css';

/** Props of {@link AgentSettingsTab}. */
export interface AgentSettingsTabProps {
  readonly workspaceId: string;
  readonly agentId: string;
  /** The bot was deleted and has left the crew. */
  readonly onDeleted: () => void;
  /**
   * The control that changes the bot's model. The composer's picker serves here too, and it
   * belongs to an area above the crew, so the screen that shows both hands it in.
   */
  readonly modelPicker: ReactNode;
}

const ACCESS: Readonly<Record<AccessType, string>> = {
  OWNER: 'Owner',
  EDITOR: 'Can edit',
  VIEWER: 'Can view',
};

type Page = 'Instructions' | 'Memories' | 'Tools and apps' | 'Proactive';

/** A bot's settings: the Settings tab of the agent panel, with its sub-pages. */
export default function AgentSettingsTab({
  workspaceId,
  agentId,
  onDeleted,
  modelPicker,
}: AgentSettingsTabProps) {
  const crew = useCrew(workspaceId);
  const bot = crew.agents.find((b) => b.id === agentId);
  const [page, setPage] = useState<{ bot: string; page: Page } | undefined>(undefined);
  // The Tools page shows without waiting: its lists start loading as the tab opens for a bot.
  useEffect(() => {
    preloadToolsPage(agentId);
  }, [agentId]);
  if (bot === undefined) {
    return null;
  }
  const readOnly = bot.access_type === 'VIEWER';
  const change = async (body: Record<string, unknown>): Promise<void> => {
    crew.store.changed(await agentsApi.update(bot.id, body));
  };
  const open = page?.bot === bot.id ? page.page : undefined;
  return (
    <div className="korvi-agent-settings">
      {open === undefined ? (
        <MainPage
          bot={bot}
          readOnly={readOnly}
          change={change}
          modelPicker={modelPicker}
          openPage={(p) => {
            setPage({ bot: bot.id, page: p });
          }}
          onDeleted={() => {
            crew.store.removed(bot.id);
            onDeleted();
          }}
        />
      ) : (
        <>
          <Button
            variant="link"
            onClick={() => {
              setPage(undefined);
            }}
          >
            <ArrowLeft size={14} aria-hidden /> {open}
          </Button>
          {open === 'Instructions' ? (
            <InstructionsPage
              bot={bot}
              readOnly={readOnly}
              onSave={(instruction) => change({ instruction })}
            />
          ) : open === 'Memories' ? (
            <MemoriesPage bot={bot} />
          ) : open === 'Tools and apps' ? (
            <ToolsPage botId={bot.id} readOnly={readOnly} />
          ) : (
            <ProactivePage botId={bot.id} name={bot.name} readOnly={readOnly} />
          )}
        </>
      )}
    </div>
  );
}

function MainPage({
  bot,
  readOnly,
  change,
  modelPicker,
  openPage,
  onDeleted,
}: {
  readonly bot: WireAgent;
  readonly readOnly: boolean;
  readonly change: (body: Record<string, unknown>) => Promise<void>;
  readonly modelPicker: ReactNode;
  readonly openPage: (page: Page) => void;
  readonly onDeleted: () => void;
}) {
  const [looking, setLooking] = useState(false);
  const [deleting, setDeleting] = useState(false);
  return (
    <div className="korvi-agent-page">
      <Face color={colorReference(bot.icon)} size={88} label={bot.name} />
      {readOnly ? null : (
        <Button
          onClick={() => {
            setLooking(true);
          }}
        >
          Change look
        </Button>
      )}
      <InlineField
        label="Name"
        saved={bot.name}
        readOnly={readOnly}
        onSave={(name) => change({ name })}
      />
      <InlineField
        label="Title"
        saved={bot.title}
        readOnly={readOnly}
        onSave={(title) => change({ title })}
      />
      <h3>Brain</h3>
      <div className="korvi-agent-field">
        <span>Model</span>
        {modelPicker}
      </div>
      <h3>Knows</h3>
      {(['Instructions', 'Memories', 'Tools and apps'] as const).map((p) => (
        <Button
          key={p}
          variant="ghost"
          onClick={() => {
            openPage(p);
          }}
        >
          {p}
        </Button>
      ))}
      <h3>On its own</h3>
      <Button
        variant="ghost"
        onClick={() => {
          openPage('Proactive');
        }}
      >
        Proactive
      </Button>
      <h3>About</h3>
      <dl className="korvi-agent-about">
        <dt>Your access</dt>
        <dd>{ACCESS[bot.access_type]}</dd>
        <dt>Hired</dt>
        <dd>{longDate(bot.created_at)}</dd>
        <dt>Last changed</dt>
        <dd>{longDate(bot.updated_at)}</dd>
        {bot.source_template_id === undefined ? null : (
          <>
            <dt>From the marketplace</dt>
            <dd>Version {bot.source_version ?? 0}</dd>
          </>
        )}
      </dl>
      {bot.access_type === 'OWNER' ? (
        <>
          <h3>Danger</h3>
          <Button
            variant="danger"
            onClick={() => {
              setDeleting(true);
            }}
          >
            Delete bot
          </Button>
        </>
      ) : null}
      {looking ? (
        <LookDialog
          name={bot.name}
          icon={bot.icon}
          onOpenChange={setLooking}
          onSave={(icon, name) => change(name === undefined ? { icon } : { icon, name })}
        />
      ) : null}
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title={`Delete ${bot.name}?`}
        text="It stops working right away and leaves the crew for everyone in the workspace. This can't be undone."
        confirmLabel="Delete bot"
        busyLabel="Deleting…"
        onConfirm={async () => {
          await agentsApi.remove(bot.id);
          onDeleted();
        }}
      />
    </div>
  );
}
