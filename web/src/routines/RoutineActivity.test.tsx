// A routine's activity over a fake chat socket: the jump back to the latest message appears once
// the person scrolls up, names a reply still arriving, and takes them back down.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createHub, type ConversationHub } from '../conversations/hub/hub.ts';
import { setTokenSource } from '../lib/api/caller.ts';
import { createConnection } from '../live/connection.ts';
import { FakeClock, FakeSockets } from '../live/testing.ts';
import { routineFromWire } from './routine.ts';
import { wireRoutine } from './testing.ts';

let hub: ConversationHub | undefined;
vi.mock(import('../conversations/hubs.ts'), async (importOriginal) => ({
  ...(await importOriginal()),
  conversationHub: () => {
    if (hub === undefined) {
      throw new Error('no hub');
    }
    return hub;
  },
}));

const { RoutineActivity } = await import('./RoutineActivity.tsx');

const JUMP = 'Jump to the latest message';

beforeEach(() => {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe = (): void => undefined;
      unobserve = (): void => undefined;
      disconnect = (): void => undefined;
    },
  );
  vi.stubGlobal('matchMedia', () => ({ matches: true }));
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', () =>
    Promise.resolve(new Response(JSON.stringify({ success: true, data: [] }), { status: 200 })),
  );
});

function showActivity() {
  const sockets = new FakeSockets();
  hub = createHub({
    connection: createConnection({
      url: 'ws://x',
      getToken: () => Promise.resolve('tok'),
      createSocket: sockets.create,
      timers: new FakeClock(),
      timeZone: () => undefined,
    }),
  });
  const routine = routineFromWire(wireRoutine({ id: 'r1', name: 'Recap' }));
  render(<RoutineActivity workspaceId="w1" routine={routine} botName="Nova" />);
  const receive = (frame: Record<string, unknown>) => {
    act(() => {
      sockets.last.receive({ routine_id: 'r1', ...frame });
    });
  };
  act(() => {
    sockets.last.accept();
  });
  receive({
    type: 'session',
    messages: [
      { id: 'm1', sender_type: 'AGENT', content: 'First run done.' },
      { id: 'm2', sender_type: 'AGENT', content: 'Second run done.' },
    ],
  });
  const scrollUp = () => {
    const scroller = screen.getByRole('list', { name: 'Messages' }).parentElement;
    if (scroller === null) {
      throw new Error('the message list has no scroller');
    }
    fireEvent.wheel(scroller, { deltaY: -120 });
  };
  return { receive, scrollUp };
}

describe('RoutineActivity jump button', () => {
  it('shows only once the person scrolls up, and reads Latest when nothing is arriving', () => {
    const { scrollUp } = showActivity();
    expect(screen.getByText('Second run done.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: JUMP })).toBeNull();
    scrollUp();
    expect(screen.getByRole('button', { name: JUMP }).textContent).toBe('Latest');
  });

  it('reads New reply while the bot streams, and goes away on click', () => {
    const { receive, scrollUp } = showActivity();
    scrollUp();
    receive({ type: 'delta', turn_id: 't3', text: 'Third run is ' });
    const jump = screen.getByRole('button', { name: JUMP });
    expect(jump.textContent).toBe('New reply');
    receive({ type: 'done', turn_id: 't3' });
    expect(jump.textContent).toBe('Latest');
    fireEvent.click(jump);
    expect(screen.queryByRole('button', { name: JUMP })).toBeNull();
  });
});
