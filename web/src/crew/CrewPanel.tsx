import type { Role } from '../lib/api/organizations.ts';

/** Props of {@link CrewPanel}. */
export interface CrewPanelProps {
  readonly workspaceId: string;
  readonly role: Role;
  /** The bot (or `group:` + group id) whose conversation is shown, if any. */
  readonly activeId: string | undefined;
  readonly onSelect: (id: string) => void;
  /** Drawn 68 pixels wide: faces only. */
  readonly collapsed: boolean;
}

/** The crew list of the crew section's side panel. */
export default function CrewPanel({ collapsed }: CrewPanelProps) {
  return <nav aria-label="Crew list" data-collapsed={collapsed} />;
}
