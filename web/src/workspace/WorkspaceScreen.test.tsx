import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import WorkspaceScreen from './WorkspaceScreen.tsx';

// The areas the screen hosts are stood in for: this file is about the screen's own controls.
vi.mock('../admin/WorkspaceSwitcher.tsx', () => ({ default: () => null }));
vi.mock('../admin/settings/SettingsMenu.tsx', () => ({
  default: () => <nav aria-label="Settings" />,
}));
vi.mock('../admin/settings/SettingsPage.tsx', () => ({
  default: ({ page }: { page: string }) => <section aria-label="Settings page">{page}</section>,
}));
vi.mock('../crew/CrewPanel.tsx', () => ({ default: () => <nav aria-label="Crew list" /> }));
vi.mock('../crew/NewMenu.tsx', () => ({ default: () => null }));
vi.mock('../routines/RoutinesSection.tsx', () => ({ default: () => null }));
vi.mock('../crew/AgentSettingsTab.tsx', () => ({
  default: () => <form aria-label="Agent settings" />,
}));
vi.mock('../conversations/ConversationView.tsx', () => ({
  default: ({ conversationId }: { conversationId: string }) => (
    <section aria-label="Conversation">{conversationId}</section>
  ),
}));
const reloadCrew = vi.fn<(workspaceId: string) => void>();
vi.mock('../crew/crew-bots.ts', () => ({
  useCrewBots: () => [
    { id: 'b1', name: 'Ada', title: 'Research', expression: 'resting' },
    { id: 'b2', name: 'Grace', title: '', expression: 'working' },
  ],
  reloadCrew: (id: string) => {
    reloadCrew(id);
  },
}));

const session = { user: { id: 'u1', email: 'ada@example.com' } } as unknown as SessionRecord;
const workspace: WireWorkspace = {
  id: 'w1',
  name: 'Lab',
  type: 'TEAM',
  role: 'OWNER',
  status: 'ACTIVE',
  created_at: '2026-01-01T00:00:00Z',
};

function key(init: KeyboardEventInit) {
  fireEvent.keyDown(document.activeElement ?? document.body, init);
}
const palette = () => screen.queryByRole('dialog', { name: 'Command palette' });
const current = () =>
  screen
    .getByRole('navigation', { name: 'Main' })
    .querySelector('[aria-current="page"]')
    ?.getAttribute('aria-label');

beforeEach(() => {
  reloadCrew.mockClear();
  render(
    <WorkspaceScreen session={session} workspace={workspace} onNewWorkspace={() => undefined} />,
  );
});

describe('workspace screen', () => {
  it('toggles the palette with Ctrl+K, ignoring Alt and held keys', () => {
    key({ key: 'k', code: 'KeyK', ctrlKey: true, altKey: true });
    expect(palette()).toBeNull();
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    expect(palette()).not.toBeNull();
    key({ key: 'k', code: 'KeyK', ctrlKey: true, repeat: true });
    expect(palette()).not.toBeNull();
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    expect(palette()).toBeNull();
  });

  it('Ctrl+Shift+P pauses and resumes; the palette says so', () => {
    key({ key: 'P', code: 'KeyP', ctrlKey: true, shiftKey: true });
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    expect(
      screen.getByText('Every bot is paused. Nothing will run until you resume.'),
    ).toBeTruthy();
    expect(screen.getByRole('option', { name: /Resume all bots/ })).toBeTruthy();
    key({ key: 'P', code: 'KeyP', ctrlKey: true, shiftKey: true });
    expect(
      screen.queryByText('Every bot is paused. Nothing will run until you resume.'),
    ).toBeNull();
  });

  it('runs a palette command, closes the palette and can go Back', () => {
    expect(current()).toBe('Crew');
    const back = screen.getByRole('button', { name: 'Back' });
    expect((back as HTMLButtonElement).disabled).toBe(true);
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    const field = screen.getByRole('combobox');
    fireEvent.change(field, { target: { value: 'rout' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(palette()).toBeNull();
    expect(current()).toBe('Routines');
    expect(screen.getByRole('banner').querySelector('.korvi-top-title')?.textContent).toBe(
      'Routines',
    );
    fireEvent.click(back);
    expect(current()).toBe('Crew');
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Forward' }).disabled).toBe(false);
  });

  it('talks to a bot from the palette and shows the agent settings toggle for it', () => {
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    fireEvent.change(screen.getByRole('combobox'), { target: { value: '@gra' } });
    fireEvent.keyDown(screen.getByRole('combobox'), { key: 'Enter' });
    expect(screen.getByRole('region', { name: 'Conversation' }).textContent).toBe('b2');
    fireEvent.click(screen.getByRole('button', { name: 'Agent settings' }));
    expect(screen.getByRole('complementary', { name: 'Agent panel' })).toBeTruthy();
    // Moving to another section closes the bot's settings.
    fireEvent.click(screen.getByRole('button', { name: 'Audit' }));
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByRole('button', { name: 'Agent settings' })).toBeTruthy();
  });

  it('watches the working bot through a dialog that leads to Computers', () => {
    key({ key: 'k', code: 'KeyK', ctrlKey: true });
    fireEvent.click(screen.getByRole('option', { name: "Watch Grace's computer" }));
    const dialog = screen.getByRole('dialog', { name: "Watch Grace's computer" });
    expect(dialog.textContent).toContain("Grace's browser tabs show live in Computers");
    fireEvent.click(screen.getByRole('button', { name: 'Open Computers' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: 'Computers' }).getAttribute('aria-current')).toBe(
      'page',
    );
  });

  it('reloads the crew when Crew is chosen and shows no approvals badge at 0', () => {
    const approvals = screen.getByRole('button', { name: 'Approvals' });
    expect(approvals.textContent).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'Crew' }));
    expect(reloadCrew).toHaveBeenCalledWith('w1');
  });

  it('a billing return opens the billing page, and the panel toggle names the panel', () => {
    expect(screen.getByRole('button', { name: 'Collapse crew list' })).toBeTruthy();
    act(() => {
      window.dispatchEvent(
        new CustomEvent('korvi:billing-return', { detail: { status: 'succeeded' } }),
      );
    });
    expect(screen.getByRole('region', { name: 'Settings page' }).textContent).toBe('billing');
    expect(screen.getByRole('banner').querySelector('.korvi-top-title')?.textContent).toBe(
      'Plan and billing',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Collapse settings menu' }));
    expect(
      screen.getByRole('separator', { name: 'Resize settings menu' }).getAttribute('aria-valuenow'),
    ).toBe('68');
    expect(screen.getByRole('button', { name: 'Open settings menu' })).toBeTruthy();
  });

  it('resizes a panel with the arrow keys', () => {
    fireEvent.click(screen.getByRole('button', { name: 'Approvals' }));
    const handle = screen.getByRole('separator', { name: 'Resize approvals list' });
    expect(handle.getAttribute('aria-valuenow')).toBe('380');
    fireEvent.keyDown(handle, { key: 'ArrowRight' });
    expect(handle.getAttribute('aria-valuenow')).toBe('400');
    fireEvent.keyDown(handle, { key: 'Home' });
    expect(handle.getAttribute('aria-valuenow')).toBe('68');
  });
});
