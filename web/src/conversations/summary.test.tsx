import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHub } from './hub/hub.ts';
import { FakeSockets } from '../live/testing.ts';
import { createConnection } from '../live/connection.ts';
import { useConversationSummary } from './summary.ts';

afterEach(() => {
  vi.useRealTimers();
});

describe('useConversationSummary', () => {
  it('moves from done to ready to resting on its own as time passes', () => {
    vi.useFakeTimers({ now: Date.parse('2026-03-01T10:00:00Z') });
    const sockets = new FakeSockets();
    const hub = createHub({
      connection: createConnection({
        url: 'ws://x',
        getToken: () => Promise.resolve('t'),
        createSocket: sockets.create,
      }),
    });
    const { result } = renderHook(() => useConversationSummary('b', hub));
    expect(result.current.activity).toBeUndefined();
    act(() => {
      hub.show('b');
      sockets.last.accept();
      sockets.last.receive({ type: 'session', agent_id: 'b', messages: [] });
      sockets.last.receive({
        type: 'user_message',
        agent_id: 'b',
        turn_id: 't',
        text: 'Hi there\nsecond',
      });
    });
    expect(result.current).toEqual({
      activity: 'working',
      lastLine: { at: Date.now(), text: 'Hi there', fromPerson: true },
    });
    act(() => {
      sockets.last.receive({ type: 'delta', agent_id: 'b', turn_id: 't', text: 'Hello' });
      sockets.last.receive({ type: 'done', agent_id: 'b', turn_id: 't' });
    });
    expect(result.current.activity).toBe('done');
    act(() => {
      vi.advanceTimersByTime(5_900);
    });
    expect(result.current.activity).toBe('done');
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(result.current.activity).toBe('ready');
    act(() => {
      vi.advanceTimersByTime(180_000);
    });
    expect(result.current.activity).toBe('resting');
  });
});
