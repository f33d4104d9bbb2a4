import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTokenSource } from '../lib/api/caller.ts';
import { BrowserView } from './BrowserView.tsx';
import { rememberComputerBase, socketBase, socketUrl } from './computer-base.ts';
import type { ComputerTab } from './records.ts';
import type { ScreenSocket } from './use-screen.ts';

// A screen socket the test opens and feeds by hand.
class FakeScreenSocket implements ScreenSocket {
  readyState = 0;
  onopen: ((event: Event) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  readonly sent: unknown[] = [];
  closed = false;
  constructor(readonly url: string) {}
  send(data: string): void {
    this.sent.push(JSON.parse(data));
  }
  close(): void {
    this.closed = true;
    this.readyState = 3;
  }
  accept(): void {
    this.readyState = 1;
    this.onopen?.(new Event('open'));
  }
  receive(data: unknown): void {
    this.onmessage?.(new MessageEvent('message', { data }));
  }
}

const botTab: ComputerTab = {
  id: 'tab 1',
  owner: 'bot-1',
  controller: 'bot-1',
  label: 'Nova',
  short: undefined,
  title: 'Checkout',
  url: 'https://shop.example.com/pay',
  lastActive: 0,
};

let sockets: FakeScreenSocket[] = [];
const makeSocket = (url: string): FakeScreenSocket => {
  const socket = new FakeScreenSocket(url);
  sockets.push(socket);
  return socket;
};
let made = 0;
const revoke = vi.fn();

beforeEach(() => {
  sockets = [];
  made = 0;
  revoke.mockClear();
  setTokenSource({ accessToken: () => Promise.resolve('a b'), hasSession: () => true });
  // The page's image addresses, which jsdom does not make.
  Object.assign(URL, {
    createObjectURL: () => `blob:frame-${String((made += 1))}`,
    revokeObjectURL: revoke,
  });
});

afterEach(() => {
  rememberComputerBase(undefined);
});

function openView(takeover: boolean) {
  return render(
    <BrowserView
      workspaceId="org 1"
      tab={botTab}
      takeover={takeover}
      expanded={false}
      onExpandedChange={() => undefined}
      onClose={() => undefined}
      makeSocket={makeSocket}
    />,
  );
}

describe('socket addresses', () => {
  it('goes to the computer base while one is named, and back to the API base after', () => {
    expect(socketBase('https://computers.example.com', 'https://api.example.com')).toBe(
      'wss://computers.example.com',
    );
    expect(socketBase(undefined, 'http://127.0.0.1:8080')).toBe('ws://127.0.0.1:8080');
    expect(socketUrl('wss://x', '/p?every=1000', 'a/b')).toBe(
      'wss://x/p?every=1000&access_token=a%2Fb',
    );
    expect(socketUrl('wss://x', '/p', 't')).toBe('wss://x/p?access_token=t');
  });

  it('connects a screen to the page origin once a status names no computer base', async () => {
    rememberComputerBase('https://computers.example.com/');
    rememberComputerBase(undefined);
    openView(false);
    await waitFor(() => {
      expect(sockets).toHaveLength(1);
    });
    expect(sockets[0]?.url).toBe(
      `${location.origin.replace(/^http/, 'ws')}/api/v1/computers/org%201/tabs/tab%201/screen?access_token=a%20b`,
    );
  });
});

describe('the browser view', () => {
  it('takes a bot tab over exactly once, however often it renders or hears of the tab', async () => {
    const view = openView(true);
    await waitFor(() => {
      expect(sockets).toHaveLength(1);
    });
    const socket = sockets[0] ?? makeSocket('');
    expect(screen.getByText('Connecting…')).toBeDefined();
    act(() => {
      socket.accept();
    });
    expect(screen.getByText('Waiting for the page…')).toBeDefined();
    for (const controller of ['user', 'bot-1', 'user']) {
      act(() => {
        socket.receive(
          JSON.stringify({ type: 'tab', tab: { ...botTab, controller, last_active: '' } }),
        );
      });
      view.rerender(
        <BrowserView
          workspaceId="org 1"
          tab={botTab}
          takeover
          expanded={false}
          onExpandedChange={() => undefined}
          onClose={() => undefined}
          makeSocket={makeSocket}
        />,
      );
    }
    expect(socket.sent).toEqual([{ type: 'takeover' }]);
    expect(
      screen.getByText("Nova waits while you're in control. Finish the step, then hand it back."),
    ).toBeDefined();
    fireEvent.click(screen.getByRole('button', { name: 'Hand back' }));
    expect(socket.sent).toEqual([{ type: 'takeover' }, { type: 'release' }]);
  });

  it('sends nothing without takeover, shows frames, releasing the one before, and errors for a while', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const view = openView(false);
      await vi.waitFor(() => {
        expect(sockets).toHaveLength(1);
      });
      const socket = sockets[0] ?? makeSocket('');
      act(() => {
        socket.accept();
        socket.receive(new ArrayBuffer(4));
        socket.receive(new ArrayBuffer(4));
        socket.receive(
          JSON.stringify({ type: 'error', error: 'Only web addresses can be opened.' }),
        );
      });
      expect(socket.sent).toEqual([]);
      expect(revoke).toHaveBeenCalledWith('blob:frame-1');
      expect(view.container.querySelector('img')?.getAttribute('src')).toBe('blob:frame-2');
      expect(screen.getByRole('alert').textContent).toBe('Only web addresses can be opened.');
      // Input is not taken while the bot drives.
      expect(screen.getByRole('button', { name: 'Back' })).toHaveProperty('disabled', true);
      act(() => {
        vi.advanceTimersByTime(4000);
      });
      expect(screen.queryByRole('alert')).toBe(null);
      act(() => {
        socket.receive(JSON.stringify({ type: 'closed' }));
      });
      expect(screen.getByText('This tab was closed.')).toBeDefined();
      view.unmount();
      expect(socket.closed).toBe(true);
      expect(revoke).toHaveBeenCalledWith('blob:frame-2');
    } finally {
      vi.useRealTimers();
    }
  });
});
