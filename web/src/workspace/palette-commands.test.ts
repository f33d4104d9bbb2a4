import { describe, expect, it } from 'vitest';
import type { CrewBot } from '../crew/crew-bots.ts';
import { buildCommands, filterCommands } from './palette-commands.ts';

const bots: CrewBot[] = [
  { id: 'b1', name: 'Ada', title: 'Research lead', expression: 'resting' },
  { id: 'b2', name: 'Adam', title: '', expression: 'working' },
  { id: 'b3', name: 'Grace', title: 'Compiler', expression: 'working' },
];

const commands = buildCommands({
  paused: false,
  bots,
  waitingApprovals: 0,
  pauseShortcut: 'Ctrl+Shift+P',
});

describe('commands', () => {
  it('lists every command in order', () => {
    expect(commands.map((c) => c.label)).toEqual([
      'Pause all bots',
      "Watch Adam's computer",
      'Teach a new skill',
      'Approvals',
      'Computers',
      'Routines',
      'Marketplace',
      'Skills',
      'MCP apps',
      'Audit log',
      'Settings',
      'Talk to Ada',
      'Talk to Adam',
      'Talk to Grace',
    ]);
    expect(commands[0]?.hint).toBe('Ctrl+Shift+P');
    expect(commands.find((c) => c.id === 'bot-b1')?.hint).toBe('Research lead');
    expect(commands.find((c) => c.id === 'go-approvals')?.hint).toBeUndefined();
  });

  it('follows the pause flag, the waiting approvals and an idle or empty crew', () => {
    const paused = buildCommands({
      paused: true,
      bots: bots.slice(0, 1),
      waitingApprovals: 3,
      pauseShortcut: '⌘⇧P',
    });
    expect(paused[0]?.label).toBe('Resume all bots');
    // Nobody works: the first bot is watched.
    expect(paused[1]?.label).toBe("Watch Ada's computer");
    expect(paused.find((c) => c.id === 'go-approvals')?.hint).toBe('3 waiting');
    const none = buildCommands({ paused: false, bots: [], waitingApprovals: 0, pauseShortcut: '' });
    expect(none.map((c) => c.id)).not.toContain('watch');
    expect(none.some((c) => c.group === 'Bots')).toBe(false);
  });
});

describe('filtering', () => {
  it.each([
    ['@ad', ['Talk to Ada', 'Talk to Adam']],
    ['  @ADAM ', ['Talk to Adam']],
    ['@', ['Talk to Ada', 'Talk to Adam', 'Talk to Grace']],
    ['@nobody', []],
    ['rout', ['Routines']],
    ['ROUTINES', ['Routines']],
    // A hint counts: the bot's title and the shortcut label.
    ['compiler', ['Talk to Grace']],
    ['shift+p', ['Pause all bots']],
    ['zzz', []],
  ])('%j', (query, labels) => {
    expect(filterCommands(commands, query).map((c) => c.label)).toEqual(labels);
  });

  it('keeps everything for an empty or blank query', () => {
    expect(filterCommands(commands, '   ')).toHaveLength(commands.length);
  });
});
