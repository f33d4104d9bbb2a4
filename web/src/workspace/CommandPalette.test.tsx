import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { CrewBot } from '../crew/crew-bots.ts';
import { CommandPalette } from './CommandPalette.tsx';
import { buildCommands, type PaletteCommand } from './palette-commands.ts';

const bots: CrewBot[] = [
  { id: 'b1', name: 'Ada', title: 'Research', expression: 'resting' },
  { id: 'b2', name: 'Grace', title: 'Compilers', expression: 'resting' },
];

function open(paused = false) {
  const onRun = vi.fn((command: PaletteCommand) => ({ clearQuery: command.id === 'pause-all' }));
  const commands = buildCommands({
    paused,
    bots,
    waitingApprovals: 0,
    pauseShortcut: 'Ctrl+Shift+P',
  });
  render(
    <CommandPalette
      open
      onOpenChange={() => undefined}
      commands={commands}
      paused={paused}
      onRun={onRun}
    />,
  );
  const field = screen.getByRole('combobox', { name: 'Search or run a command' });
  const selected = () => screen.getByRole('option', { selected: true }).textContent;
  const ran = () => onRun.mock.calls.map(([command]) => command.id);
  return { field, selected, ran };
}

describe('command palette', () => {
  it('opens focused on the field with the first command selected, in a dialog of its name', () => {
    const { field, selected } = open();
    expect(screen.getByRole('dialog', { name: 'Command palette' })).toBeTruthy();
    expect(document.activeElement).toBe(field);
    expect(selected()).toContain('Pause all bots');
    expect(screen.getAllByRole('presentation').map((h) => h.textContent)).toEqual([
      'Actions',
      'Go to',
      'Bots',
    ]);
  });

  it('moves with Up and Down within the list and runs the selection with Enter', () => {
    const { field, selected, ran } = open();
    fireEvent.keyDown(field, { key: 'ArrowUp' });
    expect(selected()).toContain('Pause all bots');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(selected()).toContain('Teach a new skill');
    for (let i = 0; i < 30; i += 1) {
      fireEvent.keyDown(field, { key: 'ArrowDown' });
    }
    expect(selected()).toContain('Talk to Grace');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(ran()).toEqual(['bot-b2']);
  });

  it('goes back to the first match when the query changes, and pointing selects', () => {
    const { field, selected, ran } = open();
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.change(field, { target: { value: '@a' } });
    // "Talk to" holds an "a", so "@a" keeps every bot; the selection is back at the first.
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual([
      'Talk to AdaResearch',
      'Talk to GraceCompilers',
    ]);
    expect(selected()).toContain('Talk to Ada');
    fireEvent.pointerMove(screen.getByRole('option', { name: /Grace/ }));
    expect(selected()).toContain('Talk to Grace');
    fireEvent.click(screen.getByRole('option', { name: /Ada/ }));
    expect(ran()).toEqual(['bot-b1']);
  });

  it('says when nothing matches, and Enter then does nothing', () => {
    const { field, ran } = open();
    fireEvent.change(field, { target: { value: ' zebra ' } });
    expect(screen.getByText('Nothing matches “zebra”.')).toBeTruthy();
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(ran()).toEqual([]);
  });

  it('empties the query after pausing and shows the banner while paused', () => {
    const { field, ran } = open(true);
    expect(
      screen.getByText('Every bot is paused. Nothing will run until you resume.'),
    ).toBeTruthy();
    fireEvent.change(field, { target: { value: 'resume' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(ran()).toEqual(['pause-all']);
    expect((field as HTMLInputElement).value).toBe('');
  });
});
