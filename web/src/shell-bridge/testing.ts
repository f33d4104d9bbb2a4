// A scripted stand-in for the desktop shell's bridge, for tests only.
import type { KorviBridge, ShellPlatform } from './bridge.ts';

/** One command the fake shell received. */
export interface RecordedCall {
  readonly cmd: string;
  readonly args: Record<string, unknown>;
}

/** Answers one command; throwing or rejecting makes the command fail. */
export type CommandHandler = (args: Record<string, unknown>) => unknown;

/** A fake shell installed on the page, with the calls it received. */
export interface FakeShell {
  readonly calls: RecordedCall[];
  /** Sets how a command answers; commands without a handler answer null. */
  handle: (cmd: string, handler: CommandHandler) => void;
  /** Delivers an event to every listener of it. */
  emit: (event: string, payload: unknown) => void;
  /** How many listeners an event has now. */
  listenerCount: (event: string) => number;
  /** The command names received so far, in order. */
  commands: () => string[];
}

/** Installs a fake shell bridge on the page; remove it with removeFakeShell. */
export function installFakeShell(
  platform: ShellPlatform = 'linux',
  handlers: Record<string, CommandHandler> = {},
): FakeShell {
  const table = new Map(Object.entries(handlers));
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const calls: RecordedCall[] = [];
  const bridge: KorviBridge = Object.freeze({
    platform,
    invoke: async (cmd: string, args: object) => {
      const record = { ...args } as Record<string, unknown>;
      calls.push({ cmd, args: record });
      const handler = table.get(cmd);
      return handler === undefined ? null : await handler(record);
    },
    listen: (event: string, cb: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(cb);
      return () => {
        set.delete(cb);
      };
    },
  });
  window.__KORVI__ = bridge;
  return {
    calls,
    handle: (cmd, handler) => {
      table.set(cmd, handler);
    },
    emit: (event, payload) => {
      for (const cb of listeners.get(event) ?? []) {
        cb(payload);
      }
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    commands: () => calls.map((call) => call.cmd),
  };
}

/** Takes the fake shell off the page, so the page looks like a plain browser again. */
export function removeFakeShell(): void {
  delete window.__KORVI__;
}
