// The computer's records as the page uses them, decoded where the service's answers and the
// screen socket's text messages enter.
import {
  array,
  bool,
  decode,
  map,
  num,
  object,
  optional,
  str,
  tagged,
  literal,
  type Decoder,
} from '../lib/decode.ts';

/** Whose a tab is: the person's own, or a bot's (by id). */
export const USER = 'user';

/** One browser tab of the computer. */
export interface ComputerTab {
  readonly id: string;
  /** `user` for the person's own tab, else the owning bot's id. */
  readonly owner: string;
  /** `user` while the person has taken control. */
  readonly controller: string;
  /** The owning bot's name. */
  readonly label: string;
  readonly short: string | undefined;
  readonly title: string;
  readonly url: string;
  /** Milliseconds since the epoch; 0 when the service gave none that parses. */
  readonly lastActive: number;
}

/** What the computer is doing; any state the page does not know counts as off. */
export type ComputerState = 'running' | 'starting' | 'offline' | 'off';

/** The computer's status. */
export interface ComputerStatus {
  readonly state: ComputerState;
  readonly tabs: readonly ComputerTab[];
  /** Base URL of the computer service for sockets and raw transfers, when it names one. */
  readonly socketUrl: string | undefined;
}

/** One entry of a folder listing. */
export interface FileEntry {
  readonly name: string;
  /** Absolute path on the computer; "/" is the root. */
  readonly path: string;
  readonly dir: boolean;
  readonly size: number;
  readonly modified: string;
}

const time = map(optional(str), (text) => {
  const at = text === undefined ? Number.NaN : Date.parse(text);
  return Number.isNaN(at) ? 0 : at;
});

/** A tab as the service sends it. */
export const tabDecoder: Decoder<ComputerTab> = map(
  object({
    id: str,
    owner: str,
    controller: optional(str),
    label: optional(str),
    short: optional(str),
    title: optional(str),
    url: optional(str),
    last_active: time,
  }),
  (wire) => ({
    id: wire.id,
    owner: wire.owner,
    controller: wire.controller ?? wire.owner,
    label: wire.label ?? '',
    short: wire.short === '' ? undefined : wire.short,
    title: wire.title ?? '',
    url: wire.url ?? '',
    lastActive: wire.last_active,
  }),
);

function stateOf(value: string): ComputerState {
  return value === 'running' || value === 'starting' || value === 'offline' ? value : 'off';
}

/** The status answer. */
export const statusDecoder: Decoder<ComputerStatus> = map(
  object({ state: str, tabs: optional(array(tabDecoder)), socket_url: optional(str) }),
  (wire) => ({
    state: stateOf(wire.state),
    tabs: wire.tabs ?? [],
    socketUrl:
      wire.socket_url === undefined || wire.socket_url.trim() === '' ? undefined : wire.socket_url,
  }),
);

/** The folder listing answer. */
export const listingDecoder: Decoder<readonly FileEntry[]> = map(
  object({
    entries: array(
      object({ name: str, path: str, dir: bool, size: optional(num), modified: optional(str) }),
    ),
  }),
  (wire) =>
    wire.entries.map((entry) => ({
      name: entry.name,
      path: entry.path,
      dir: entry.dir,
      size: entry.size ?? 0,
      modified: entry.modified ?? '',
    })),
);

/** A text message of the screen socket. */
export type ScreenMessage =
  | { readonly type: 'tab'; readonly tab: ComputerTab }
  | { readonly type: 'error'; readonly error: string }
  | { readonly type: 'closed' };

const screenMessageDecoder: Decoder<ScreenMessage> = tagged('type', {
  tab: object({ type: literal('tab'), tab: tabDecoder }),
  error: map(object({ type: literal('error'), error: optional(str) }), (wire) => ({
    type: 'error' as const,
    error: wire.error ?? '',
  })),
  closed: object({ type: literal('closed') }),
});

/** A screen socket text message, or undefined for one the page does not understand. */
export function readScreenMessage(text: string): ScreenMessage | undefined {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return undefined;
  }
  const result = decode(screenMessageDecoder, parsed);
  return result.ok ? result.value : undefined;
}

/** Whether a tab belongs to the person rather than a bot. */
export const isOwnTab = (tab: ComputerTab): boolean => tab.owner === USER;

/** Whether the person controls a tab (always so for their own). */
export const inControl = (tab: ComputerTab): boolean => tab.controller === USER;

/** A bot's tabs, newest first. */
export function botTabs(tabs: readonly ComputerTab[], botId: string): readonly ComputerTab[] {
  return tabs.filter((tab) => tab.owner === botId).sort((a, b) => b.lastActive - a.lastActive);
}

/** Whether any bot owns a tab. */
export function anyBotTab(status: ComputerStatus | undefined): boolean {
  return status?.state === 'running' && status.tabs.some((tab) => !isOwnTab(tab));
}
