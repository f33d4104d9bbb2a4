import type { Role } from '../lib/api/organizations.ts';

/** Props of {@link NewMenu}. */
export interface NewMenuProps {
  readonly workspaceId: string;
  readonly role: Role;
  /** Opens a new bot's conversation after it was created. */
  readonly onCreated: (agentId: string) => void;
}

/** The top bar's "New" menu. */
export default function NewMenu({ workspaceId }: NewMenuProps) {
  return workspaceId === '' ? null : null;
}
