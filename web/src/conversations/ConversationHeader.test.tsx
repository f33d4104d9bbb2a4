import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { crewStore } from '../crew/crew-store.ts';
import { createConnection } from '../live/connection.ts';
import { FakeClock, FakeSockets } from '../live/testing.ts';
import ConversationView from './ConversationView.tsx';
import { createHub } from './hub/hub.ts';

const BOT = 'bot-head';

function openChat(onOpenProfile?: () => void) {
  crewStore('org-head').list.set([
    {
      id: BOT,
      name: 'Nova',
      title: 'Outbound sales',
      instruction: '',
      icon: 'cat',
      model: 'auto',
      access_type: 'OWNER',
      created_at: '2026-12-01T09:00:00Z',
      updated_at: '2026-12-01T09:00:00Z',
    },
  ]);
  const sockets = new FakeSockets();
  const hub = createHub({
    connection: createConnection({
      url: 'ws://x',
      getToken: () => Promise.resolve('tok'),
      createSocket: sockets.create,
      timers: new FakeClock(),
    }),
  });
  const { container } = render(
    <ConversationView
      workspaceId="org-head"
      conversationId={BOT}
      hub={hub}
      {...(onOpenProfile === undefined ? {} : { onOpenProfile })}
    />,
  );
  act(() => {
    sockets.last.accept();
  });
  const receive = (frame: Record<string, unknown>) => {
    act(() => {
      sockets.last.receive({ agent_id: BOT, ...frame });
    });
  };
  receive({ type: 'session', messages: [] });
  const face = () =>
    container.querySelector('.korvi-chat-header svg')?.getAttribute('data-expression');
  return { receive, face };
}

describe('the chat header', () => {
  it('works for the whole streamed reply, then shows the reply done', () => {
    const { receive, face } = openChat();
    receive({ type: 'user_message', turn_id: 't1', text: 'hi' });
    receive({ type: 'delta', turn_id: 't1', text: 'Hello there' });
    // The conversation alone would read as talking once text arrives.
    expect(face()).toBe('working');
    receive({ type: 'done', turn_id: 't1' });
    expect(face()).toBe('done');
  });

  it('shows that the bot needs the person while a streaming reply waits for permission', () => {
    const { receive, face } = openChat();
    receive({ type: 'user_message', turn_id: 't1', text: 'pay it' });
    receive({
      type: 'permission_request',
      turn_id: 't1',
      call_id: 'c1',
      tool: 'pay',
      name: 'Payments',
      choices: ['allow_once', 'deny'],
    });
    expect(face()).toBe('needs-you');
  });

  it("opens the bot's profile from its name", () => {
    const open = vi.fn();
    openChat(open);
    fireEvent.click(screen.getByRole('button', { name: "Nova's profile and memory" }));
    expect(open).toHaveBeenCalledOnce();
  });
});
