import { useDisplayedVersion } from './displayed-version.ts';
import { UpdatePrompt } from './UpdatePrompt.tsx';
import { useUpdates } from './use-updates.ts';

/** The update hook and its card; mount once, at the root of the interface. */
export function UpdatesRoot() {
  const updates = useUpdates();
  const version = useDisplayedVersion();
  return <UpdatePrompt updates={updates} currentVersion={version} />;
}
