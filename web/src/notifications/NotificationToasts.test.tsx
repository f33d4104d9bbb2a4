import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NotificationToasts } from './NotificationToasts.tsx';
import { fakes, note } from './test-fakes.ts';

let users = 0;

async function toastsWith(options: { focused?: boolean; chatOnScreen?: string } = {}) {
  const fake = fakes([{ notifications: [], unread: 0, has_more: false }]);
  const desktop = vi.fn();
  users += 1;
  render(
    <NotificationToasts
      userId={`toasts-${String(users)}`}
      workspaceId="org1"
      chatOnScreen={options.chatOnScreen}
      onWorkspaceSettings={() => undefined}
      api={fake.api}
      feed={fake.feed}
      focused={() => options.focused ?? true}
      desktop={desktop}
    />,
  );
  // Let the first page land before any event arrives.
  await act(async () => {
    await Promise.resolve();
  });
  const arrive = (id: string, extra: Parameters<typeof note>[1] = {}) => {
    act(() => {
      fake.send({ type: 'notification', notification: note(id, extra), unread: 1 });
    });
  };
  return { ...fake, desktop, arrive };
}

const toastTitles = () =>
  screen
    .queryAllByRole('listitem')
    .map((li) => li.querySelector('.korvi-notification-title')?.textContent);

describe('NotificationToasts', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('removes a toast 6,000 ms after it is shown, and "Dismiss" removes it sooner', async () => {
    const { arrive } = await toastsWith();
    arrive('a');
    act(() => {
      vi.advanceTimersByTime(3000);
    });
    arrive('b');
    act(() => {
      vi.advanceTimersByTime(2999);
    });
    expect(toastTitles()).toEqual(['Title a', 'Title b']);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(toastTitles()).toEqual(['Title b']);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(toastTitles()).toEqual([]);
  });

  it('keeps three toasts, newest last; a repeated id replaces its toast', async () => {
    const { arrive } = await toastsWith();
    arrive('a');
    arrive('b');
    arrive('c');
    arrive('a', { title: 'Title a again' });
    expect(toastTitles()).toEqual(['Title b', 'Title c', 'Title a again']);
    arrive('d');
    expect(toastTitles()).toEqual(['Title c', 'Title a again', 'Title d']);
  });

  it.each([
    [
      'unfocused window: desktop only',
      { focused: false, chatOnScreen: 'nova' },
      {},
      false,
      true,
      false,
    ],
    [
      'approval from the chat on screen: read at once',
      { chatOnScreen: 'nova' },
      {},
      false,
      false,
      true,
    ],
    [
      'reply from the chat on screen: stays unread',
      { chatOnScreen: 'nova' },
      { kind: 'reply' },
      false,
      false,
      false,
    ],
    [
      'reply from another bot: toast',
      { chatOnScreen: 'rhea' },
      { kind: 'reply' },
      true,
      false,
      false,
    ],
  ] as const)('%s', async (_name, options, extra, toast, desktop, read) => {
    const fake = await toastsWith(options);
    fake.arrive('n', { agent_id: 'nova', body: 'Needs a yes', ...extra });
    expect(toastTitles().length > 0).toBe(toast);
    expect(fake.desktop.mock.calls).toEqual(desktop ? [['Title n', 'Needs a yes']] : []);
    expect(fake.api.markRead.mock.calls).toEqual(read ? [[['n']]] : []);
  });

  it('reads the unread notifications of the bot on screen, once the window has focus', async () => {
    const fake = fakes([
      {
        notifications: [note('a', { agent_id: 'nova' }), note('b', { agent_id: 'rhea' })],
        unread: 2,
        has_more: false,
      },
    ]);
    let focused = false;
    render(
      <NotificationToasts
        userId="toasts-chat"
        workspaceId="org1"
        chatOnScreen="nova"
        onWorkspaceSettings={() => undefined}
        api={fake.api}
        feed={fake.feed}
        focused={() => focused}
      />,
    );
    await act(async () => {
      await Promise.resolve();
    });
    expect(fake.api.markRead).not.toHaveBeenCalled();
    focused = true;
    act(() => {
      window.dispatchEvent(new Event('focus'));
    });
    expect(fake.api.markRead.mock.calls).toEqual([[['a']]]);
  });
});
