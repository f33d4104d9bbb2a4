// What the person picked on the Approvals screen (an entry and an app filter), shared by the side
// list and the detail beside it.
import { useSyncExternalStore } from 'react';
import { answerKey, type Approval } from './entries.ts';

/** The picks of the Approvals screen. */
export interface ScreenChoice {
  /** The key of the entry picked, if the person picked one. */
  readonly picked?: string | undefined;
  /** The app filter; "All" shows every entry. */
  readonly app: string;
}

let choice: ScreenChoice = { app: 'All' };
const listeners = new Set<() => void>();

function set(next: ScreenChoice): void {
  choice = next;
  for (const listener of [...listeners]) {
    listener();
  }
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Picks an entry. */
export function pickApproval(entry: Approval): void {
  set({ ...choice, picked: answerKey(entry.id, entry.callId) });
}

/** Shows only one app's entries ("All" for every one). */
export function pickApp(app: string): void {
  set({ ...choice, app });
}

/** The entries the filter keeps (every one when its app is gone) and the one shown in detail. */
export interface ChosenApprovals {
  readonly app: string;
  readonly shown: readonly Approval[];
  readonly selected: Approval | undefined;
}

/** Applies the picks to `entries`: the picked entry while it is listed, else the first. */
export function chosen(entries: readonly Approval[], picks: ScreenChoice): ChosenApprovals {
  const app = entries.some((e) => e.app === picks.app) ? picks.app : 'All';
  const shown = app === 'All' ? entries : entries.filter((e) => e.app === app);
  const selected = shown.find((e) => answerKey(e.id, e.callId) === picks.picked) ?? shown[0];
  return { app, shown, selected };
}

/** The Approvals screen's picks applied to `entries`. */
export function useChosenApprovals(entries: readonly Approval[]): ChosenApprovals {
  const picks = useSyncExternalStore(subscribe, () => choice);
  return chosen(entries, picks);
}
