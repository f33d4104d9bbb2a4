// The command palette's commands and how the query filters them.
import type { CrewBot } from '../crew/crew-bots.ts';
import type { MarketplaceTab, SectionId } from './sections.ts';

/** A palette group heading. */
export type CommandGroup = 'Actions' | 'Go to' | 'Bots';

/** What running a command does. */
export type CommandAction =
  | { readonly kind: 'toggle-pause' }
  | { readonly kind: 'watch'; readonly botId: string; readonly botName: string }
  | { readonly kind: 'go'; readonly section: SectionId; readonly tab?: MarketplaceTab }
  | { readonly kind: 'talk'; readonly botId: string };

/** One command of the palette. */
export interface PaletteCommand {
  readonly id: string;
  readonly group: CommandGroup;
  readonly label: string;
  readonly hint: string | undefined;
  readonly action: CommandAction;
}

/** What the command list depends on. */
export interface CommandInputs {
  readonly paused: boolean;
  readonly bots: readonly CrewBot[];
  readonly waitingApprovals: number;
  /** The label of the pause shortcut on this platform. */
  readonly pauseShortcut: string;
}

function go(
  id: string,
  label: string,
  section: SectionId,
  tab?: MarketplaceTab,
  hint?: string,
): PaletteCommand {
  return {
    id,
    group: 'Go to',
    label,
    hint,
    action: tab === undefined ? { kind: 'go', section } : { kind: 'go', section, tab },
  };
}

/** Every command, in palette order. */
export function buildCommands({
  paused,
  bots,
  waitingApprovals,
  pauseShortcut,
}: CommandInputs): PaletteCommand[] {
  const commands: PaletteCommand[] = [
    {
      id: 'pause-all',
      group: 'Actions',
      label: paused ? 'Resume all bots' : 'Pause all bots',
      hint: pauseShortcut,
      action: { kind: 'toggle-pause' },
    },
  ];
  const watched = bots.find((bot) => bot.expression === 'working') ?? bots[0];
  if (watched !== undefined) {
    commands.push({
      id: 'watch',
      group: 'Actions',
      label: `Watch ${watched.name}'s computer`,
      hint: undefined,
      action: { kind: 'watch', botId: watched.id, botName: watched.name },
    });
  }
  commands.push(
    {
      id: 'teach',
      group: 'Actions',
      label: 'Teach a new skill',
      hint: undefined,
      action: { kind: 'go', section: 'marketplace', tab: 'skills' },
    },
    go(
      'go-approvals',
      'Approvals',
      'approvals',
      undefined,
      waitingApprovals > 0 ? `${waitingApprovals} waiting` : undefined,
    ),
    go('go-computers', 'Computers', 'computers'),
    go('go-routines', 'Routines', 'routines'),
    go('go-marketplace', 'Marketplace', 'marketplace', 'bots'),
    go('go-skills', 'Skills', 'marketplace', 'skills'),
    go('go-apps', 'MCP apps', 'marketplace', 'mcp'),
    go('go-audit', 'Audit log', 'audit'),
    go('go-settings', 'Settings', 'settings'),
  );
  for (const bot of bots) {
    commands.push({
      id: `bot-${bot.id}`,
      group: 'Bots',
      label: `Talk to ${bot.name}`,
      hint: bot.title === '' ? undefined : bot.title,
      action: { kind: 'talk', botId: bot.id },
    });
  }
  return commands;
}

/**
 * The commands a query keeps: "@" and a name part keeps the bots whose label holds it, an empty
 * query keeps all, anything else keeps the commands whose label or hint holds it.
 */
export function filterCommands(
  commands: readonly PaletteCommand[],
  query: string,
): PaletteCommand[] {
  const q = query.trim().toLowerCase();
  if (q.startsWith('@')) {
    const name = q.slice(1);
    return commands.filter(
      (command) => command.group === 'Bots' && command.label.toLowerCase().includes(name),
    );
  }
  if (q === '') {
    return [...commands];
  }
  return commands.filter(
    (command) =>
      command.label.toLowerCase().includes(q) || command.hint?.toLowerCase().includes(q) === true,
  );
}
