import { describe, expect, it, vi } from 'vitest';
import { createChatSocket, type ChatSocketHandlers } from './chat-socket.ts';
import { FakeClock, FakeSockets, settle } from './testing.ts';

function setUp(handlers: ChatSocketHandlers = {}, getToken = () => Promise.resolve('tok')) {
  const sockets = new FakeSockets();
  const clock = new FakeClock();
  const client = createChatSocket({
    url: 'ws://service/api/v1/chat/ws',
    getToken,
    handlers,
    createSocket: sockets.create,
    timers: clock,
    timeZone: () => 'Asia/Kolkata',
  });
  return { sockets, clock, client };
}

describe('chat socket actions', () => {
  it.each([
    ['routine:42', { routine_id: '42' }],
    ['group:7', { group_id: '7' }],
    ['42', { agent_id: '42' }],
    // Prefixes match exactly and in lower case only.
    ['Routine:42', { agent_id: 'Routine:42' }],
    ['xgroup:7', { agent_id: 'xgroup:7' }],
  ])('addresses %s with exactly one field', async (id, field) => {
    const { sockets, client } = setUp();
    sockets.last.accept();
    client.open(id);
    await settle();
    expect(sockets.last.sent).toEqual([{ action: 'open', token: 'tok', ...field }]);
  });

  it('builds every action with its fields and a token', async () => {
    const { sockets, client } = setUp();
    sockets.last.accept();
    client.send('b1', '  hello  ');
    client.send('b1', '', { files: [{ id: 'f1', name: 'a.txt' }] });
    client.send('b1', 'said', { voice: true });
    client.answer('t1', 'c1', 'always', 'group:g');
    client.answer('t1', 'c2', 'deny');
    client.answerInput(
      't2',
      'c3',
      { answers: { name: '  Ada ', tags: ['x'] }, secrets: { key: ' s ' } },
      'b1',
    );
    client.answerInput('t2', 'c4', undefined);
    client.stop('t3', 'b1', { discard: true });
    client.stop('t4');
    client.subscribe('org1');
    await settle();
    expect(sockets.last.sent).toEqual([
      {
        action: 'message',
        agent_id: 'b1',
        message: 'hello',
        timezone: 'Asia/Kolkata',
        token: 'tok',
      },
      {
        action: 'message',
        agent_id: 'b1',
        message: '',
        timezone: 'Asia/Kolkata',
        file_ids: ['f1'],
        token: 'tok',
      },
      {
        action: 'message',
        agent_id: 'b1',
        message: 'said',
        timezone: 'Asia/Kolkata',
        voice: true,
        token: 'tok',
      },
      {
        action: 'permission',
        turn_id: 't1',
        call_id: 'c1',
        decision: 'always',
        group_id: 'g',
        token: 'tok',
      },
      { action: 'permission', turn_id: 't1', call_id: 'c2', decision: 'deny', token: 'tok' },
      {
        action: 'input',
        turn_id: 't2',
        call_id: 'c3',
        answers: { name: 'Ada', tags: ['x'] },
        secrets: { key: ' s ' },
        agent_id: 'b1',
        token: 'tok',
      },
      { action: 'input', turn_id: 't2', call_id: 'c4', cancel: true, token: 'tok' },
      { action: 'stop', turn_id: 't3', agent_id: 'b1', discard: true, token: 'tok' },
      { action: 'stop', turn_id: 't4', token: 'tok' },
      { action: 'subscribe', org_id: 'org1', token: 'tok' },
    ]);
  });

  it('omits the time zone when the platform gives none', async () => {
    const sockets = new FakeSockets();
    const client = createChatSocket({
      url: 'ws://x',
      getToken: () => Promise.resolve('tok'),
      createSocket: sockets.create,
      timers: new FakeClock(),
      timeZone: () => undefined,
    });
    sockets.last.accept();
    client.send('b', 'hi');
    await settle();
    expect(sockets.last.sent[0]).not.toHaveProperty('timezone');
  });

  it('asks for a token for every action and reports a failed one as signed out', async () => {
    const onFrame = vi.fn();
    let calls = 0;
    const getToken = () => {
      calls += 1;
      return calls === 2 ? Promise.reject(new Error('no session')) : Promise.resolve(`tok${calls}`);
    };
    const { sockets, client } = setUp({ onFrame }, getToken);
    sockets.last.accept();
    client.open('a');
    client.send('a', 'lost');
    client.open('b');
    await settle();
    expect(sockets.last.sent.map((a) => a.token)).toEqual(['tok1', 'tok3']);
    expect(onFrame).toHaveBeenCalledWith({
      type: 'error',
      code: 'UNAUTHORIZED',
      message: "You're signed out.",
    });
  });
});

describe('chat socket connection', () => {
  it('queues actions until the first open and sends no replays then', async () => {
    const { sockets, client } = setUp();
    client.open('a');
    client.subscribe('org');
    client.send('a', 'early');
    await settle();
    sockets.last.accept();
    await settle();
    expect(sockets.last.sent.map((a) => a.action)).toEqual(['open', 'subscribe', 'message']);
  });

  it('after a drop sends the queue first, then re-opens and re-subscribes what is still wanted', async () => {
    const { sockets, clock, client } = setUp();
    sockets.last.accept();
    client.open('a');
    client.open('routine:9');
    client.subscribe('org1');
    client.subscribe('org2');
    client.unsubscribe('org2');
    await settle();
    sockets.last.drop();
    client.send('a', 'while down');
    await settle();
    clock.advance(1000);
    expect(sockets.all).toHaveLength(2);
    sockets.last.accept();
    await settle();
    expect(sockets.last.sent).toEqual([
      expect.objectContaining({ action: 'message', message: 'while down' }),
      { action: 'open', agent_id: 'a', token: 'tok' },
      { action: 'open', routine_id: '9', token: 'tok' },
      { action: 'subscribe', org_id: 'org1', token: 'tok' },
    ]);
    // A later drop with nothing new replays the same, once per open.
    sockets.last.drop();
    clock.advance(1000);
    sockets.last.accept();
    await settle();
    expect(sockets.last.sent.map((a) => a.action)).toEqual(['open', 'open', 'subscribe']);
  });

  it('waits 1, 2, 4, 8 and then 15 seconds between failed attempts, from 1 again after an open', () => {
    const onClose = vi.fn();
    const { sockets, clock } = setUp({ onClose });
    const waits: number[] = [];
    for (let i = 0; i < 6; i += 1) {
      sockets.last.drop();
      waits.push(...clock.waits());
      clock.advance(clock.waits()[0] ?? 0);
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 15000, 15000]);
    expect(sockets.all).toHaveLength(7);
    expect(onClose).toHaveBeenCalledTimes(6);
    sockets.last.accept();
    sockets.last.drop();
    expect(clock.waits()).toEqual([1000]);
  });

  it('does not reconnect when told not to', () => {
    const sockets = new FakeSockets();
    const clock = new FakeClock();
    createChatSocket({
      url: 'ws://x',
      getToken: () => Promise.resolve('t'),
      createSocket: sockets.create,
      timers: clock,
      reconnect: false,
    });
    sockets.last.drop();
    expect(clock.waits()).toEqual([]);
  });

  it('close cancels a pending retry, drops the queue and reports nothing more', async () => {
    const onClose = vi.fn();
    const onFrame = vi.fn();
    let release: (token: string) => void = () => undefined;
    const late = new Promise<string>((resolve) => {
      release = resolve;
    });
    const { sockets, clock, client } = setUp({ onClose, onFrame }, () => late);
    const first = sockets.last;
    first.drop();
    expect(onClose).toHaveBeenCalledTimes(1);
    client.send('a', 'never');
    client.close();
    release('tok');
    await settle();
    clock.advance(60_000);
    expect(sockets.all).toHaveLength(1);
    expect(client.readyState()).toBe(3);
    first.receive({ type: 'agents_changed' });
    expect(onFrame).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('close of an open socket closes it without onClose', () => {
    const onClose = vi.fn();
    const { sockets, clock, client } = setUp({ onClose });
    sockets.last.accept();
    client.close();
    expect(sockets.last.closedByClient).toBe(true);
    sockets.last.drop();
    clock.advance(60_000);
    expect(onClose).not.toHaveBeenCalled();
    expect(sockets.all).toHaveLength(1);
  });
});

describe('chat socket frames', () => {
  it('hands every frame that decodes to onFrame, typed, and drops what does not', () => {
    const seen: string[] = [];
    const { sockets } = setUp({
      onFrame: (frame) => {
        seen.push(frame.type);
      },
    });
    sockets.last.accept();
    for (const type of ['session', 'queued', 'delta', 'done', 'error', 'tool_start', 'step']) {
      sockets.last.receive({ type });
    }
    sockets.last.receive({ type: 'something_new' });
    sockets.last.receive('{not json');
    sockets.last.receive('[1,2]');
    sockets.last.receive({ kind: 'no type' });
    expect(seen).toEqual(['session', 'queued', 'delta', 'done', 'error', 'tool_start', 'step']);
  });

  it('drops frames whose handler is missing', () => {
    const { sockets } = setUp({});
    sockets.last.accept();
    expect(() => {
      sockets.last.receive({ type: 'delta', text: 'x' });
    }).not.toThrow();
  });
});
