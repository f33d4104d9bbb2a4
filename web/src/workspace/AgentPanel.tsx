import X from 'lucide-react/icons/x';
import { BotComputerPanel } from '../computers/BotComputerPanel.tsx';
import AgentSettingsTab from '../crew/AgentSettingsTab.tsx';
import { useCrew } from '../crew/crew-store.ts';
import { ModelPicker } from '../conversations/composer/ModelPicker.tsx';
import { PageBrowser } from '../pages/PageBrowser.tsx';
import { FilesPanel } from '../uploads/FilesPanel.tsx';
import { Tabs } from '../ui/Tabs.tsx';
import { Tooltip } from '../ui/Tooltip.tsx';
import { ResizablePanel } from './ResizablePanel.tsx';
import type { ScreenAction } from './screen-state.ts';
import { AGENT_PANEL, AGENT_PANEL_TABS, type AgentPanelTab } from './sections.ts';
import './agent-panel.css';

/** Props of {@link AgentPanel}. */
export interface AgentPanelProps {
  readonly workspaceId: string;
  readonly agentId: string;
  readonly tab: AgentPanelTab;
  readonly width: number;
  readonly dispatch: (action: ScreenAction) => void;
}

function isTab(value: string): value is AgentPanelTab {
  return AGENT_PANEL_TABS.some((tab) => tab.id === value);
}

/** The panel beside a bot's conversation: its settings, computer, files and pages. */
export function AgentPanel({ workspaceId, agentId, tab, width, dispatch }: AgentPanelProps) {
  const name = useCrew(workspaceId).agents.find((bot) => bot.id === agentId)?.name ?? 'The bot';
  const close = (): void => {
    dispatch({ type: 'agent-settings', open: false });
  };
  return (
    <ResizablePanel
      limits={AGENT_PANEL}
      size={{ width, collapsed: false }}
      edge="left"
      label="Agent panel"
      onDrag={(dragged) => {
        dispatch({ type: 'drag-agent-panel', width: dragged });
      }}
      onKey={(key) => {
        dispatch({ type: 'key-agent-panel', key });
      }}
    >
      <div className="korvi-agent-panel">
        <Tooltip text="Close panel" side="bottom">
          <button
            type="button"
            className="korvi-agent-panel-close"
            aria-label="Close panel"
            onClick={close}
          >
            <X size={16} aria-hidden />
          </button>
        </Tooltip>
        <Tabs
          label="Agent panel"
          value={tab}
          onValueChange={(value) => {
            if (isTab(value)) {
              dispatch({ type: 'agent-panel-tab', tab: value });
            }
          }}
          tabs={AGENT_PANEL_TABS.map(({ id, label }) => ({
            value: id,
            label,
            content:
              id === 'settings' ? (
                <AgentSettingsTab
                  workspaceId={workspaceId}
                  agentId={agentId}
                  onDeleted={close}
                  modelPicker={<ModelPicker workspaceId={workspaceId} agentId={agentId} />}
                />
              ) : id === 'files' ? (
                <FilesPanel agentId={agentId} botName={name} />
              ) : id === 'pages' ? (
                <PageBrowser key={agentId} workspaceId={workspaceId} agentId={agentId} />
              ) : (
                <BotComputerPanel workspaceId={workspaceId} botId={agentId} botName={name} />
              ),
          }))}
        />
      </div>
    </ResizablePanel>
  );
}
