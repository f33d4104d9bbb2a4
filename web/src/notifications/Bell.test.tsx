import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Bell } from './Bell.tsx';
import { fakes, note } from './test-fakes.ts';

vi.mock('../ui/sounds/engine.ts', () => ({ playTone: vi.fn(), playChime: vi.fn() }));
const { playTone } = await import('../ui/sounds/engine.ts');

let users = 0;

function bellWith(pages: readonly unknown[]) {
  const fake = fakes(pages);
  users += 1;
  render(
    <Bell
      userId={`bell-${String(users)}`}
      workspaceId="org1"
      onWorkspaceSettings={() => undefined}
      api={fake.api}
      feed={fake.feed}
    />,
  );
  return fake;
}

const bell = () => screen.getByRole('button', { name: /^Notifications/ });

describe('Bell', () => {
  it('plays the rise tone as its menu opens, and not as it closes', () => {
    bellWith([{ notifications: [], unread: 0, has_more: false }]);
    vi.mocked(playTone).mockClear();
    fireEvent.click(bell());
    expect(screen.getByRole('dialog', { name: 'Notifications' })).toBeTruthy();
    fireEvent.click(bell());
    expect(vi.mocked(playTone).mock.calls).toEqual([['rise']]);
  });

  it('caps the badge at 99, and "Mark all read" clears it at once and on the service', async () => {
    const notifications = Array.from({ length: 30 }, (_, i) => note(`n${String(i)}`));
    const fake = bellWith([{ notifications, unread: 150, has_more: true }]);
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 150 unread');
    });
    expect(bell().textContent).toBe('99');

    fireEvent.click(bell());
    expect(screen.getAllByLabelText('Unread')).toHaveLength(30);
    fireEvent.click(screen.getByRole('button', { name: 'Mark all read' }));
    expect(fake.api.markAllRead).toHaveBeenCalledOnce();
    expect(bell().getAttribute('aria-label')).toBe('Notifications');
    expect(bell().textContent).toBe('');
    expect(screen.queryByLabelText('Unread')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Mark all read' })).toBeNull();
  });

  it('reloads the list when marking all read fails', async () => {
    const fake = bellWith([
      { notifications: [note('a')], unread: 1, has_more: false },
      { notifications: [note('a')], unread: 1, has_more: false },
    ]);
    fake.api.markAllRead.mockRejectedValueOnce(new Error('offline'));
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 1 unread');
    });
    fireEvent.click(bell());
    fireEvent.click(screen.getByRole('button', { name: 'Mark all read' }));
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 1 unread');
    });
    expect(fake.api.list).toHaveBeenCalledTimes(2);
  });

  it('follows socket events: replies stay out, read marks lower the count, resync reloads', async () => {
    const fake = bellWith([
      { notifications: [note('a'), note('b')], unread: 2, has_more: false },
      { notifications: [], unread: 0, has_more: false },
    ]);
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 2 unread');
    });
    fireEvent.click(bell());
    act(() => {
      fake.send({ type: 'notification', notification: note('r', { kind: 'reply' }), unread: 3 });
      fake.send({ type: 'notification', notification: note('c', { title: 'Fresh' }), unread: 3 });
    });
    expect(screen.queryByText('Title r')).toBeNull();
    expect(screen.getAllByRole('listitem')[0]?.textContent).toContain('Fresh');
    act(() => {
      fake.send({ type: 'notifications_read', ids: ['a', 'c'], all: false, unread: 1 });
    });
    expect(bell().getAttribute('aria-label')).toBe('Notifications, 1 unread');
    expect(screen.getAllByLabelText('Unread')).toHaveLength(1);
    act(() => {
      fake.send({ type: 'resync' });
    });
    expect(
      await screen.findByText(
        "Nothing yet. You'll hear here when a bot needs you, gets stuck or sends its summary.",
      ),
    ).toBeDefined();
  });

  it('pages older notifications before the last one held, skipping ids already there', async () => {
    const fake = bellWith([
      {
        notifications: [note('a'), note('b', {}, '2025-03-09T08:00:00.000Z')],
        unread: 2,
        has_more: true,
      },
      { notifications: [note('b'), note('c')], unread: 2, has_more: false },
    ]);
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 2 unread');
    });
    fireEvent.click(bell());
    fireEvent.click(screen.getByRole('button', { name: 'Show older' }));
    expect(fake.api.list).toHaveBeenLastCalledWith({
      limit: 30,
      before: '2025-03-09T08:00:00.000Z',
    });
    await waitFor(() => {
      expect(screen.queryByRole('button', { name: /Show older|Loading/ })).toBeNull();
    });
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      expect.stringContaining('Title a'),
      expect.stringContaining('Title b'),
      expect.stringContaining('Title c'),
    ]);
  });

  it('opening a row marks only that one read', async () => {
    const fake = bellWith([{ notifications: [note('a'), note('b')], unread: 2, has_more: false }]);
    fake.api.markRead.mockResolvedValueOnce({ unread: 1 });
    await waitFor(() => {
      expect(bell().getAttribute('aria-label')).toBe('Notifications, 2 unread');
    });
    fireEvent.click(bell());
    fireEvent.click(screen.getByRole('button', { name: /Title b/ }));
    expect(fake.api.markRead).toHaveBeenCalledWith(['b']);
    expect(bell().getAttribute('aria-label')).toBe('Notifications, 1 unread');
  });

  it('says when the first load failed', async () => {
    const fake = fakes([]);
    fake.api.list.mockRejectedValueOnce(new Error('offline'));
    render(
      <Bell
        userId="bell-failed"
        workspaceId="org1"
        onWorkspaceSettings={() => undefined}
        api={fake.api}
        feed={fake.feed}
      />,
    );
    fireEvent.click(bell());
    expect(await screen.findByText("Couldn't load notifications.")).toBeDefined();
  });
});
