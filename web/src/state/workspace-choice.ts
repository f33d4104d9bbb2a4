// The workspace last chosen on this computer, remembered together with who chose it.
import { localStore, parseJson, type KeyValueStorage } from './storage.ts';

/** Storage key of the workspace choice. */
export const WORKSPACE_KEY = 'korvi.workspace';

/** The stored workspace id, but only when the same person chose it. */
export function readWorkspaceChoice(
  userId: string,
  storage: KeyValueStorage = localStore,
): string | undefined {
  const stored = parseJson(storage.read(WORKSPACE_KEY));
  if (typeof stored !== 'object' || stored === null) {
    return undefined;
  }
  const { userId: owner, orgId } = stored as Record<string, unknown>;
  return owner === userId && typeof orgId === 'string' ? orgId : undefined;
}

/** Remembers a person's workspace choice, replacing any earlier one. */
export function writeWorkspaceChoice(
  userId: string,
  orgId: string,
  storage: KeyValueStorage = localStore,
): void {
  storage.write(WORKSPACE_KEY, JSON.stringify({ userId, orgId }));
}
