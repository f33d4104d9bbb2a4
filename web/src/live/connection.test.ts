import { describe, expect, it, vi } from 'vitest';
import { createConnection } from './connection.ts';
import { droppedFrames } from './decode-frame.ts';
import { FakeClock, FakeSockets, settle } from './testing.ts';

function setUp() {
  const sockets = new FakeSockets();
  const clock = new FakeClock();
  const connection = createConnection({
    url: 'ws://service/api/v1/chat/ws',
    getToken: () => Promise.resolve('tok'),
    createSocket: sockets.create,
    timers: clock,
    timeZone: () => undefined,
  });
  return { sockets, clock, connection };
}

describe('following workspaces', () => {
  it('fans change events out to the followers of that workspace only, and subscribes once', async () => {
    const { connection, sockets } = setUp();
    const crew = { onAgentsChanged: vi.fn(), onPinsChanged: vi.fn() };
    const other = { onAgentsChanged: vi.fn() };
    const pages = vi.fn();
    const notifications = vi.fn();
    connection.follow('org1', crew);
    connection.follow('org1', { onDepartmentsChanged: vi.fn() });
    connection.follow('org2', other);
    connection.pages(pages);
    connection.notifications(notifications);
    sockets.last.accept();
    await settle();
    expect(sockets.last.sent.map((a) => a.org_id)).toEqual(['org1', 'org2']);
    sockets.last.receive({ type: 'agents_changed', org_id: 'org1' });
    sockets.last.receive({ type: 'pins_changed', org_id: 'org1' });
    sockets.last.receive({ type: 'page_changed', org_id: 'org3', page_id: 'p' });
    sockets.last.receive({ type: 'notification', notification: { id: 'n' }, unread: 1 });
    sockets.last.receive({ type: 'subscribed', org_id: 'org1' });
    expect(crew.onAgentsChanged).toHaveBeenCalledTimes(1);
    expect(crew.onPinsChanged).toHaveBeenCalledTimes(1);
    expect(other.onAgentsChanged).not.toHaveBeenCalled();
    expect(pages).toHaveBeenCalledTimes(1);
    expect(notifications).toHaveBeenCalledWith(expect.objectContaining({ type: 'notification' }));
  });

  it('re-subscribes every 300 seconds while followed and stops when the last follower leaves', async () => {
    const { connection, sockets, clock } = setUp();
    const leave = connection.follow('org1', {});
    sockets.last.accept();
    clock.advance(300_000);
    await settle();
    expect(sockets.last.sent.filter((a) => a.action === 'subscribe')).toHaveLength(2);
    leave();
    expect(clock.waits()).toEqual([]);
  });
});

describe('one dispatch of decoded frames', () => {
  it('hands conversation frames on typed, and answers to both their listeners and the conversation', () => {
    const { connection, sockets } = setUp();
    const frames = vi.fn();
    const answered = vi.fn();
    connection.conversationFrames(frames);
    connection.answered(answered);
    connection.connect();
    sockets.last.accept();
    sockets.last.receive({ type: 'delta', agent_id: 'b', turn_id: 't1', text: 'hi', server: null });
    sockets.last.receive({ type: 'answered', agent_id: 'b', turn_id: 't1', call_id: 'c1' });
    sockets.last.receive({ type: 'agents_changed', org_id: 'org1' });
    expect(frames.mock.calls).toEqual([
      [{ type: 'delta', agent_id: 'b', turn_id: 't1', text: 'hi' }],
      [{ type: 'answered', agent_id: 'b', turn_id: 't1', call_id: 'c1' }],
    ]);
    expect(answered.mock.calls).toEqual([['t1', 'c1']]);
  });

  it('drops and counts malformed and unknown frames without throwing, and goes on', () => {
    const { connection, sockets } = setUp();
    const frames = vi.fn();
    const notifications = vi.fn();
    connection.conversationFrames(frames);
    connection.notifications(notifications);
    sockets.last.accept();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const before = droppedFrames();
    expect(() => {
      sockets.last.receive('{not json');
      sockets.last.receive('[1,2]');
      sockets.last.receive({ kind: 'no type' });
      sockets.last.receive({ type: 'something_new', agent_id: 'b' });
      sockets.last.receive({ type: 'delta', agent_id: 'b', turn_id: 't1', text: 42 });
      sockets.last.receive({ type: 'notification', notification: { title: 'no id' } });
    }).not.toThrow();
    sockets.last.receive({ type: 'delta', agent_id: 'b', turn_id: 't1', text: 'fine' });
    expect(droppedFrames()).toEqual({
      malformed: before.malformed + 3,
      unknown: before.unknown + 1,
      invalid: before.invalid + 2,
    });
    expect(notifications).not.toHaveBeenCalled();
    expect(frames).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('delta frame: text'));
    warn.mockRestore();
  });
});
