import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeShell } from '../shell-bridge/testing.ts';
import ConversationView from './ConversationView.tsx';
import { createHub } from './hub/hub.ts';
import { FakeClock, FakeSockets, settle } from '../live/testing.ts';
import { createConnection } from '../live/connection.ts';
import { TrayAttention } from './TrayAttention.tsx';
import { crewStore } from '../crew/crew-store.ts';

const BOT = 'bot1';

function setUp() {
  const sockets = new FakeSockets();
  const clock = new FakeClock();
  const hub = createHub({
    connection: createConnection({
      url: 'ws://x',
      getToken: () => Promise.resolve('tok'),
      createSocket: sockets.create,
      timers: clock,
      timeZone: () => undefined,
    }),
  });
  render(<ConversationView workspaceId="org" conversationId={BOT} hub={hub} />);
  const receive = (frame: Record<string, unknown>) => {
    act(() => {
      sockets.last.receive({ agent_id: BOT, ...frame });
    });
  };
  act(() => {
    sockets.last.accept();
  });
  receive({ type: 'session', messages: [] });
  const box = () => screen.getByRole('textbox', { name: 'Message' });
  const sent = async () => {
    await act(settle);
    return sockets.last.sent.filter((a) => a.action !== 'open');
  };
  return { sockets, clock, hub, receive, box, sent };
}

describe('ConversationView', () => {
  it('sends with Enter, keeps Shift+Enter for a new line, and streams the reply as plain text', async () => {
    const { receive, box, sent } = setUp();
    fireEvent.change(box(), { target: { value: 'line one' } });
    fireEvent.keyDown(box(), { key: 'Enter', shiftKey: true });
    expect(await sent()).toEqual([]);
    fireEvent.keyDown(box(), { key: 'Enter' });
    expect(await sent()).toEqual([
      expect.objectContaining({ action: 'message', message: 'line one' }),
    ]);
    expect(box()).toHaveProperty('value', '');
    receive({ type: 'delta', turn_id: 't1', text: '<b>bold</b> & more' });
    const region = screen.getByRole('region', { name: 'Conversation' });
    expect(region.textContent).toContain('<b>bold</b> & more');
    expect(region.querySelector('b')).toBeNull();
    expect(region.querySelector('.korvi-chat-caret')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Stop reply' }));
    expect(screen.queryByRole('button', { name: 'Stop reply' })).toBeNull();
    expect((await sent()).at(-1)).toEqual(
      expect.objectContaining({ action: 'stop', turn_id: 't1', agent_id: BOT }),
    );
  });

  it('answers a permission request with the offered choices only', async () => {
    const { receive, sent } = setUp();
    receive({ type: 'user_message', turn_id: 't1', text: 'pay it' });
    receive({
      type: 'permission_request',
      turn_id: 't1',
      call_id: 'c1',
      tool: 'pay',
      name: 'Payments',
      choices: ['allow_once', 'deny'],
      payment: { amount: 12, currency: 'USD', merchant: 'Acme' },
    });
    expect(screen.getByText('$12')).toBeDefined();
    expect(screen.queryByRole('button', { name: 'Always allow' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Allow once' }));
    expect(screen.queryByRole('group', { name: 'Permission request' })).toBeNull();
    expect(await sent()).toEqual([
      {
        action: 'permission',
        turn_id: 't1',
        call_id: 'c1',
        decision: 'allow_once',
        agent_id: BOT,
        token: 'tok',
      },
    ]);
  });

  it('sends question answers trimmed and secrets as typed', async () => {
    const { receive, sent } = setUp();
    receive({ type: 'user_message', turn_id: 't1', text: 'deploy' });
    receive({
      type: 'input_request',
      turn_id: 't1',
      call_id: 'c1',
      title: 'Server',
      fields: [
        { name: 'host', label: 'Host', type: 'text' },
        { name: 'key', label: 'Key', type: 'secret' },
      ],
    });
    fireEvent.change(screen.getByLabelText('Host (optional)'), {
      target: { value: ' example.com ' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    fireEvent.change(screen.getByLabelText('Key (optional)'), { target: { value: ' s3cret ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect((await sent()).at(-1)).toEqual(
      expect.objectContaining({ answers: { host: 'example.com' }, secrets: { key: ' s3cret ' } }),
    );
  });

  it('shows the error sentence with Try again, which sends the last own message again', async () => {
    const { receive, box, sent } = setUp();
    fireEvent.change(box(), { target: { value: 'hello' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    receive({
      type: 'error',
      turn_id: 't1',
      code: 'MODEL',
      message: 'The bot could not answer right now.',
    });
    expect(screen.getByRole('alert').textContent).toContain(
      "The model didn't finish its answer. It may be busy; try again in a moment.",
    );
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect((await sent()).map((a) => a.message)).toEqual(['hello', 'hello']);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('says Reconnecting… while the connection is down', () => {
    const { sockets, receive } = setUp();
    receive({ type: 'user_message', turn_id: 't1', text: 'hi' });
    expect(screen.queryByText('Reconnecting…')).toBeNull();
    act(() => {
      sockets.last.drop();
    });
    expect(screen.getByRole('status').textContent).toBe('Reconnecting…');
  });
});

describe('ConversationView list', () => {
  const render2 = (workspaceId: string) => {
    const sockets = new FakeSockets();
    const hub = createHub({
      connection: createConnection({
        url: 'ws://x',
        getToken: () => Promise.resolve('tok'),
        createSocket: sockets.create,
        timers: new FakeClock(),
      }),
    });
    render(<ConversationView workspaceId={workspaceId} conversationId={BOT} hub={hub} />);
    act(() => {
      sockets.last.accept();
    });
    return (frame: Record<string, unknown>) => {
      act(() => {
        sockets.last.receive({ agent_id: BOT, ...frame });
      });
    };
  };

  it('shows a skeleton until the history comes, then who the chat is with', () => {
    crewStore('org-empty').list.set([
      {
        id: BOT,
        name: 'Nova',
        title: 'Outbound sales',
        instruction: '',
        icon: '',
        model: 'auto',
        access_type: 'OWNER',
        created_at: '2026-12-01T09:00:00Z',
        updated_at: '2026-12-01T09:00:00Z',
      },
    ]);
    const receive = render2('org-empty');
    expect(screen.getByRole('status', { name: 'Loading the chat…' })).toBeDefined();
    receive({ type: 'session', messages: [] });
    expect(screen.queryByRole('status', { name: 'Loading the chat…' })).toBeNull();
    expect(screen.getByRole('heading', { name: 'Nova' })).toBeDefined();
    expect(screen.getByText('Outbound sales')).toBeDefined();
    expect(screen.getByText("Your messages and Nova's updates show up here.")).toBeDefined();
  });

  it('separates the days and counts every row for assistive technology', () => {
    const receive = render2('org-days');
    const day = 86_400_000;
    const now = Date.now();
    receive({
      type: 'session',
      messages: [
        {
          id: 'a',
          sender_type: 'USER',
          content: 'old',
          created_at: new Date(now - 400 * day).toISOString(),
        },
        {
          id: 'b',
          sender_type: 'USER',
          content: 'yesterday',
          created_at: new Date(now - day).toISOString(),
        },
        {
          id: 'c',
          sender_type: 'AGENT',
          content: 'also yesterday',
          created_at: new Date(now - day + 1000).toISOString(),
        },
        { id: 'd', sender_type: 'USER', content: 'now', created_at: new Date(now).toISOString() },
      ],
    });
    const items = screen.getByRole('list', { name: 'Messages' }).querySelectorAll(':scope > li');
    const days = [...items].filter((item) => item.classList.contains('korvi-chat-day'));
    expect(days.map((item) => item.textContent)).toEqual([
      expect.stringMatching(/\d{4}$/),
      'Yesterday',
      'Today',
    ]);
    expect([...items].map((item) => item.getAttribute('aria-posinset'))).toEqual([
      '1',
      '2',
      '3',
      '4',
      '5',
      '6',
      '7',
    ]);
    expect(items[0]?.getAttribute('aria-setsize')).toBe('7');
  });
});

describe('TrayAttention', () => {
  it('sends the status when it changes and idle when it goes away', async () => {
    const shell = installFakeShell('windows', { set_tray_status: () => null });
    const sockets = new FakeSockets();
    const hub = createHub({
      connection: createConnection({
        url: 'ws://x',
        getToken: () => Promise.resolve('tok'),
        createSocket: sockets.create,
        timers: new FakeClock(),
      }),
    });
    const { unmount } = render(<TrayAttention botIds={['a', 'b']} hub={hub} />);
    act(() => {
      hub.show('a');
      sockets.last.accept();
      sockets.last.receive({ type: 'user_message', agent_id: 'b', turn_id: 't1', text: 'x' });
    });
    act(() => {
      sockets.last.receive({
        type: 'permission_request',
        agent_id: 'b',
        turn_id: 't1',
        call_id: 'c',
        tool: 't',
        name: 'T',
        choices: [],
      });
    });
    unmount();
    await settle();
    expect(shell.calls.map((call) => call.args.status)).toEqual([
      'idle',
      'working',
      'needs-you',
      'idle',
    ]);
  });
});
