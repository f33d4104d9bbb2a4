// The application half of updates: the shell's self-update facility and restart.
import { invoke, listen } from '../invoke.ts';
import {
  PROCESS_RESTART,
  UPDATER_CHECK,
  UPDATER_INSTALL,
  UPDATER_PROGRESS_EVENT,
} from './updater-commands.ts';

/** One progress event of an application download. */
export type DownloadEvent =
  | { readonly event: 'Started'; readonly contentLength: number | null }
  | { readonly event: 'Progress'; readonly chunkLength: number }
  | { readonly event: 'Finished' };

function numberField(payload: Record<string, unknown>, key: string): number | null {
  const value = payload[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** Reads a progress event payload; anything unknown answers null. */
export function parseDownloadEvent(payload: unknown): DownloadEvent | null {
  if (typeof payload !== 'object' || payload === null) {
    return null;
  }
  const record = payload as Record<string, unknown>;
  switch (record.event) {
    case 'Started':
      return { event: 'Started', contentLength: numberField(record, 'content_length') };
    case 'Progress':
      return { event: 'Progress', chunkLength: numberField(record, 'chunk_length') ?? 0 };
    case 'Finished':
      return { event: 'Finished' };
    default:
      return null;
  }
}

/** The newer application version the release feed offers, or null. */
export async function checkAppUpdate(): Promise<string | null> {
  const answer = await invoke(UPDATER_CHECK);
  if (typeof answer !== 'object' || answer === null) {
    return null;
  }
  const { version } = answer as { version?: unknown };
  return typeof version === 'string' && version !== '' ? version : null;
}

/** Downloads and installs the newer application, reporting progress; rejects on failure. */
export async function installAppUpdate(onEvent: (event: DownloadEvent) => void): Promise<void> {
  const stop = listen(UPDATER_PROGRESS_EVENT, (payload) => {
    const event = parseDownloadEvent(payload);
    if (event !== null) {
      onEvent(event);
    }
  });
  try {
    await invoke(UPDATER_INSTALL);
  } finally {
    stop();
  }
}

/** Restarts the application; failures are ignored. */
export async function restartApp(): Promise<void> {
  try {
    await invoke(PROCESS_RESTART);
  } catch {
    // A failed restart leaves the card as it was; the person can restart by hand.
  }
}
