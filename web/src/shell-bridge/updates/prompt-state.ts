// What the update card shows for each state, as plain data so every state can be tested.

/** The update card's state. */
export type PromptState =
  | { readonly status: 'none' }
  | { readonly status: 'available'; readonly version: string }
  | {
      readonly status: 'downloading';
      readonly version: string;
      readonly downloaded: number;
      readonly total: number | null;
    }
  | { readonly status: 'installing'; readonly version: string }
  | { readonly status: 'ready'; readonly version: string }
  | {
      readonly status: 'failed';
      readonly version: string;
      /** The shell's own sentence when it knows why the install cannot work, shown instead. */
      readonly reason?: string;
    }
  | { readonly status: 'pages'; readonly version: string };

/** A state the card is shown for. */
export type ShownState = Exclude<PromptState, { status: 'none' }>;

/** The progress bar under the text, when there is one. */
export type ProgressView =
  | { readonly kind: 'pulsing'; readonly label: string; readonly amount: string }
  | {
      readonly kind: 'measured';
      readonly label: string;
      readonly percent: number;
      readonly amount: string;
    }
  | { readonly kind: 'full'; readonly label: string };

/** Which action the primary button runs. */
export type PrimaryAction = 'install' | 'restart' | 'reload';

/** Everything the card shows. */
export interface CardView {
  readonly title: string;
  readonly text: string;
  readonly progress: ProgressView | null;
  readonly primary: {
    readonly label: string;
    readonly action: PrimaryAction;
    readonly disabled: boolean;
  };
  readonly showLater: boolean;
}

const MEGABYTE = 1_048_576;

/** A byte count as megabytes with one decimal: "12.3 MB". */
export function formatMegabytes(bytes: number): string {
  return `${(bytes / MEGABYTE).toFixed(1)} MB`;
}

function titleOf(state: ShownState): string {
  switch (state.status) {
    case 'downloading':
    case 'installing':
      return `Updating to Korvi ${state.version}`;
    case 'ready':
      return `Korvi ${state.version} is installed`;
    default:
      return `Korvi ${state.version} is ready`;
  }
}

function textOf(state: ShownState, currentVersion: string): string {
  switch (state.status) {
    case 'available':
      return `You're on ${currentVersion}. Restart to update. Your chats and bots stay as they are.`;
    case 'downloading':
      return "Downloading. Korvi restarts when it's done.";
    case 'installing':
      return 'Installing…';
    case 'ready':
      return 'Installed. Restart to start using it.';
    case 'pages':
      return "Downloaded. It's used the next time you open Korvi, or reload now. Your chats and bots stay as they are.";
    case 'failed':
      return (
        state.reason ??
        "The update didn't install. Try again, or download it from the releases page."
      );
  }
}

function progressOf(state: ShownState): ProgressView | null {
  if (state.status === 'installing') {
    return { kind: 'full', label: 'Installing update' };
  }
  if (state.status !== 'downloading') {
    return null;
  }
  if (state.total === null) {
    return {
      kind: 'pulsing',
      label: 'Downloading update',
      amount: formatMegabytes(state.downloaded),
    };
  }
  return {
    kind: 'measured',
    label: 'Downloading update',
    percent: Math.min(100, Math.round((state.downloaded / state.total) * 100)),
    amount: `${formatMegabytes(state.downloaded)} of ${formatMegabytes(state.total)}`,
  };
}

function primaryOf(state: ShownState): CardView['primary'] {
  switch (state.status) {
    case 'ready':
      return { label: 'Restart now', action: 'restart', disabled: false };
    case 'pages':
      return { label: 'Reload now', action: 'reload', disabled: false };
    case 'downloading':
      return { label: 'Downloading…', action: 'install', disabled: true };
    case 'installing':
      return { label: 'Installing…', action: 'install', disabled: true };
    case 'failed':
      return { label: 'Try again', action: 'install', disabled: false };
    case 'available':
      return { label: 'Restart to update', action: 'install', disabled: false };
  }
}

/** The card for a shown state; `currentVersion` is the displayed version. */
export function cardView(state: ShownState, currentVersion: string): CardView {
  return {
    title: titleOf(state),
    text: textOf(state, currentVersion),
    progress: progressOf(state),
    primary: primaryOf(state),
    showLater: state.status !== 'downloading' && state.status !== 'installing',
  };
}
