/** Props of {@link AgentSettingsPanel}. */
export interface AgentSettingsPanelProps {
  readonly workspaceId: string;
  readonly agentId: string;
  readonly onClose: () => void;
}

/** A bot's settings beside its conversation. */
export default function AgentSettingsPanel({ agentId }: AgentSettingsPanelProps) {
  return <aside aria-label="Agent settings" data-agent={agentId} />;
}
