import { describe, expect, it, vi } from 'vitest';
import { FakeClock, FakeSockets, settle } from '../../live/testing.ts';
import { createConnection } from '../../live/connection.ts';
import { createHub } from './hub.ts';

const BOT = 'bot1';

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
  const hub = createHub({ connection, now: () => clock.now });
  const connect = () => {
    hub.show(BOT);
    sockets.last.accept();
    sockets.last.receive({ type: 'session', agent_id: BOT, messages: [] });
  };
  const frame = (type: string, fields: Record<string, unknown> = {}) => {
    sockets.last.receive({ type, agent_id: BOT, ...fields });
  };
  const sentActions = async () => {
    await settle();
    return sockets.last.sent.filter((a) => a.action !== 'open');
  };
  const ids = () => hub.thread(BOT).messages.map((m) => m.id);
  const message = (id: string) => hub.thread(BOT).messages.find((m) => m.id === id);
  return { sockets, clock, connection, hub, connect, frame, sentActions, ids, message };
}

describe('conversation history', () => {
  it('replaces the messages with the stored ones, without service messages', () => {
    const { hub, connect, frame } = setUp();
    connect();
    hub.send(BOT, 'lost in the reload');
    frame('session', {
      messages: [
        { id: 'm1', sender_type: 'USER', content: 'hi', created_at: '2026-01-02T03:04:05Z' },
        { id: 'm2', sender_type: 'SYSTEM', content: 'joined' },
        {
          id: 'm3',
          sender_type: 'AGENT',
          content: 'hello',
          created_at: 'garbage',
          steps: ['looked'],
          cards: [],
          agent_id: 'b2',
        },
      ],
    });
    const record = hub.thread(BOT);
    expect(record).toMatchObject({ historyLoaded: true, streaming: false, waiting: [] });
    expect(record.turns.size).toBe(0);
    expect(record.messages).toEqual([
      expect.objectContaining({
        id: 'm1',
        role: 'user',
        text: 'hi',
        sentAt: Date.parse('2026-01-02T03:04:05Z'),
      }),
      expect.objectContaining({
        id: 'm3',
        role: 'assistant',
        text: 'hello',
        sentAt: undefined,
        steps: ['looked'],
        cards: undefined,
        agentId: 'b2',
      }),
    ]);
  });

  it('does not re-open a conversation whose reply is streaming', async () => {
    const { hub, connect, sockets } = setUp();
    connect();
    hub.send(BOT, 'hi');
    hub.show(BOT);
    await settle();
    expect(sockets.last.sent.filter((a) => a.action === 'open')).toHaveLength(1);
  });
});

describe('turn binding and local echo', () => {
  it('refuses an empty message and echoes a real one with its placeholder', async () => {
    const { hub, connect, sentActions, ids } = setUp();
    connect();
    expect(hub.send(BOT, '   ')).toBe(false);
    expect(hub.send(BOT, '  hi  ')).toBe(true);
    expect(ids()).toEqual(['local-pending-0', 'pending-0']);
    expect(hub.thread(BOT)).toMatchObject({ sent: 1, waiting: ['pending-0'], streaming: true });
    expect(await sentActions()).toEqual([
      { action: 'message', agent_id: BOT, message: 'hi', token: 'tok' },
    ]);
  });

  it('binds two quick sends to their turns in order', () => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'one');
    hub.send(BOT, 'two');
    frame('queued', { turn_id: 't1' });
    frame('delta', { turn_id: 't2', text: 'second' });
    frame('delta', { turn_id: 't1', text: 'first' });
    expect(message('pending-0')?.text).toBe('first');
    expect(message('pending-1')?.text).toBe('second');
    frame('done', { turn_id: 't1', message_id: 's1' });
    expect(message('pending-0')).toMatchObject({ pending: false, messageId: 's1' });
    expect(hub.thread(BOT).streaming).toBe(true);
    frame('done', { turn_id: 't2' });
    expect(hub.thread(BOT).streaming).toBe(false);
  });

  it('builds a turn nobody here waits for under stream- and mirrors messages sent elsewhere', () => {
    const { hub, connect, frame, ids, message } = setUp();
    connect();
    frame('user_message', {
      turn_id: 't9',
      text: 'from my phone',
      sent_at: '2026-01-01T00:00:00Z',
    });
    frame('delta', { turn_id: 't9', text: 'reply' });
    expect(ids()).toEqual(['mirror-t9', 'stream-t9']);
    expect(message('stream-t9')).toMatchObject({ text: 'reply', pending: true });
    expect(hub.thread(BOT).streaming).toBe(true);
  });

  it('ignores user_message for a turn already bound to this client', () => {
    const { hub, connect, frame } = setUp();
    connect();
    hub.send(BOT, 'mine');
    frame('queued', { turn_id: 't1' });
    const before = hub.thread(BOT);
    frame('user_message', { turn_id: 't1', text: 'mine' });
    expect(hub.thread(BOT)).toBe(before);
  });
});

describe('stopping and discarding', () => {
  it('stops a reply before its turn is named and sends exactly one stop once it is', async () => {
    const { hub, connect, frame, sentActions, message } = setUp();
    connect();
    hub.send(BOT, 'hi');
    expect(hub.stop(BOT)).toBe(true);
    expect(message('pending-0')).toMatchObject({ stopped: true, pending: false });
    expect(hub.thread(BOT).streaming).toBe(false);
    expect((await sentActions()).map((a) => a.action)).toEqual(['message']);
    frame('queued', { turn_id: 't1' });
    frame('delta', { turn_id: 't1', text: 'ignored' });
    frame('delta', { turn_id: 't1', text: 'ignored too' });
    const stops = (await sentActions()).filter((a) => a.action === 'stop');
    expect(stops).toEqual([{ action: 'stop', turn_id: 't1', agent_id: BOT, token: 'tok' }]);
    expect(message('pending-0')?.text).toBe('');
    frame('done', { turn_id: 't1', stopped: true });
    expect(hub.thread(BOT).turns.size).toBe(0);
    expect(hub.stop(BOT)).toBe(false);
  });

  it('discards a reply that produced nothing: it and the echo vanish', async () => {
    const { hub, connect, frame, sentActions, ids } = setUp();
    connect();
    hub.send(BOT, 'never mind');
    hub.stop(BOT, { discard: true });
    expect(ids()).toEqual([]);
    expect(hub.thread(BOT).discarded).toEqual(['pending-0']);
    frame('queued', { turn_id: 't1' });
    frame('delta', { turn_id: 't1', text: 'too late' });
    expect((await sentActions()).filter((a) => a.action === 'stop')).toEqual([
      { action: 'stop', turn_id: 't1', agent_id: BOT, discard: true, token: 'tok' },
    ]);
    const before = hub.thread(BOT).messages;
    frame('done', { turn_id: 't1' });
    expect(hub.thread(BOT).discarded).toEqual([]);
    expect(hub.thread(BOT).messages).toEqual(before);
  });

  it('stops rather than discards a reply that already has text, failing its running tools', async () => {
    const { hub, connect, frame, sentActions, message } = setUp();
    connect();
    hub.send(BOT, 'hi');
    frame('delta', { turn_id: 't1', text: 'partial' });
    frame('tool_start', {
      turn_id: 't1',
      call_id: 'c1',
      tool: 'web',
      name: 'Web',
      label: 'Searching',
    });
    hub.stop(BOT, { discard: true });
    expect(message('local-pending-0')?.text).toBe('hi');
    expect(message('pending-0')).toMatchObject({ text: 'partial', stopped: true, pending: false });
    expect(message('pending-0')?.tools?.[0]?.status).toBe('error');
    expect((await sentActions()).filter((a) => a.action === 'stop')).toEqual([
      { action: 'stop', turn_id: 't1', agent_id: BOT, token: 'tok' },
    ]);
  });
});

describe('frame rules', () => {
  it('records tools, including one that ends without a start', () => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'go');
    frame('tool_start', {
      turn_id: 't1',
      call_id: 'c1',
      tool: 'ask_bot',
      name: 'Ask',
      label: 'Asking Rhea',
    });
    frame('tool_progress', { turn_id: 't1', call_id: 'c1', label: 'Asking Rhea about it' });
    frame('tool_end', { turn_id: 't1', call_id: 'c1', tool: 'ask_bot', status: 'ok' });
    frame('tool_progress', { turn_id: 't1', call_id: 'c1', label: 'after the end' });
    frame('tool_end', { turn_id: 't1', call_id: 'c2', tool: 'files.read', status: 'denied' });
    expect(message('pending-0')?.tools).toEqual([
      {
        callId: 'c1',
        tool: 'ask_bot',
        name: 'Asked Rhea about it',
        label: 'Asking Rhea about it',
        server: undefined,
        status: 'ok',
      },
      {
        callId: 'c2',
        tool: 'files.read',
        name: 'files.read',
        label: 'files.read',
        status: 'denied',
      },
    ]);
  });

  it('opens and closes permission requests and question forms', () => {
    const { hub, connection, clock, connect, frame, message } = setUp();
    const answered = vi.fn();
    connection.answered(answered);
    connect();
    hub.send(BOT, 'go');
    frame('permission_request', {
      turn_id: 't1',
      call_id: 'p1',
      tool: 'pay',
      name: 'Pay',
      choices: [],
    });
    frame('input_request', {
      turn_id: 't1',
      call_id: 'i1',
      title: 'Details',
      fields: [],
      expires_at: 'soon',
    });
    expect(message('pending-0')?.permission).toMatchObject({
      turnId: 't1',
      callId: 'p1',
      choices: [],
    });
    expect(message('pending-0')?.input?.expiresAt).toBe(clock.now + 600_000);
    frame('answered', { turn_id: 't1', call_id: 'p1' });
    expect(message('pending-0')?.permission).toBeUndefined();
    expect(message('pending-0')?.input).toBeDefined();
    hub.answerInput(BOT, 't1', 'i1', undefined);
    expect(message('pending-0')?.input).toBeUndefined();
    expect(answered.mock.calls).toEqual([
      ['t1', 'p1'],
      ['t1', 'i1'],
    ]);
  });

  it('keeps the talk, connection, card and attachment lists free of doubles', () => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'go');
    const t = { turn_id: 't1' };
    frame('bot_talk_start', {
      ...t,
      call_id: 'b1',
      from: { id: 'a' },
      to: { id: 'b' },
      task: 'ask',
    });
    frame('bot_talk_step', { ...t, call_id: 'b1', label: 'thinking' });
    frame('bot_talk_end', { ...t, call_id: 'b1', status: 'ok', reply: 'yes' });
    frame('connection_needed', { ...t, call_id: 'x1', server_id: 's', server: 'Slack' });
    frame('connection_needed', {
      ...t,
      call_id: 'x2',
      server_id: 's',
      server: 'Slack',
      action: 'reconnect',
    });
    frame('card', { ...t, call_id: 'k1', card: { kind: 'page', title: 'A' } });
    frame('card', { ...t, call_id: 'k1', card: { kind: 'page', title: 'B' } });
    frame('attachment', { ...t, file: { id: 'f1', name: 'a' } });
    frame('attachment', { ...t, file: { id: 'f1', name: 'b' } });
    const reply = message('pending-0');
    expect(reply?.talks).toEqual([
      {
        callId: 'b1',
        from: { id: 'a', name: undefined, title: undefined },
        to: { id: 'b', name: undefined, title: undefined },
        task: 'ask',
        steps: ['thinking'],
        status: 'ok',
        reply: 'yes',
      },
    ]);
    expect(reply?.connections).toEqual([
      { callId: 'x2', serverId: 's', server: 'Slack', action: 'reconnect' },
    ]);
    expect(reply?.cards).toEqual([{ kind: 'page', title: 'B', call_id: 'k1' }]);
    expect(reply?.attachments).toEqual([{ id: 'f1', name: 'b' }]);
  });

  it('turns steps into a list and starts the reply text afresh', () => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'go');
    frame('delta', { turn_id: 't1', text: 'Looking' });
    frame('step', { turn_id: 't1', text: 'Looked it up' });
    frame('delta', { turn_id: 't1', text: 'Answer' });
    expect(message('pending-0')).toMatchObject({ steps: ['Looked it up'], text: 'Answer' });
  });

  it('shows spoken replies without their speech markup', () => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'say it', { voice: true });
    frame('delta', { turn_id: 't1', text: '<voice lang="en">Hello <break time="1s"/>there' });
    frame('delta', { turn_id: 't1', text: ' , friend</voi' });
    expect(message('pending-0')?.text).toBe('Hello there, friend');
    frame('step', { turn_id: 't1', text: 'step' });
    frame('delta', { turn_id: 't1', text: 'ce>Next' });
    expect(message('pending-0')?.text).toBe('ce>Next');
  });

  it.each([
    [
      'a reply with only tools is removed',
      [{ type: 'tool_start', call_id: 'c', tool: 'x', name: 'X', label: 'x' }],
      false,
    ],
    ['a reply with text stays, finished', [{ type: 'delta', text: 'half' }], true],
  ])('turn error: %s', (_name, before, kept) => {
    const { hub, connect, frame, message } = setUp();
    connect();
    hub.send(BOT, 'go');
    for (const { type, ...fields } of before) {
      frame(type, { turn_id: 't1', ...fields });
    }
    frame('error', { turn_id: 't1', code: 'MODEL_ERROR', message: 'It broke.' });
    expect(hub.thread(BOT)).toMatchObject({ error: 'It broke.', streaming: false });
    expect(message('local-pending-0')).toBeDefined();
    if (kept) {
      expect(message('pending-0')).toMatchObject({ pending: false, text: 'half' });
    } else {
      expect(message('pending-0')).toBeUndefined();
    }
  });

  it('a refused message drops the newest placeholder and keeps the echo', () => {
    const { hub, connect, frame, ids } = setUp();
    connect();
    hub.send(BOT, 'one');
    hub.send(BOT, 'two');
    frame('error', { code: 'MESSAGE_TOO_LONG', message: 'Too long.' });
    expect(ids()).toEqual(['local-pending-0', 'pending-0', 'local-pending-1']);
    expect(hub.thread(BOT)).toMatchObject({
      waiting: ['pending-0'],
      streaming: true,
      error: 'Too long.',
    });
  });

  it('a refused subscription leaves the conversations alone', () => {
    const { hub, connect, frame, ids } = setUp();
    connect();
    hub.send(BOT, 'one');
    const before = hub.thread(BOT);
    frame('error', { agent_id: undefined, org_id: 'gone', code: 'NOT_FOUND', message: 'No.' });
    expect(hub.thread(BOT)).toBe(before);
    expect(ids()).toEqual(['local-pending-0', 'pending-0']);
  });

  it('a lost token ends everything in flight with the signed-out sentence', async () => {
    const sockets = new FakeSockets();
    const clock = new FakeClock();
    let signedIn = true;
    const hub = createHub({
      connection: createConnection({
        url: 'ws://x',
        getToken: () => (signedIn ? Promise.resolve('tok') : Promise.reject(new Error('gone'))),
        createSocket: sockets.create,
        timers: clock,
      }),
      now: () => clock.now,
    });
    hub.show(BOT);
    sockets.last.accept();
    hub.send(BOT, 'one');
    sockets.last.receive({ type: 'delta', agent_id: BOT, turn_id: 't1', text: 'part' });
    signedIn = false;
    hub.send(BOT, 'two');
    await settle();
    const record = hub.thread(BOT);
    expect(record).toMatchObject({ streaming: false, waiting: [], error: "You're signed out." });
    expect(record.turns.size).toBe(0);
    expect(record.messages.map((m) => [m.id, m.pending])).toEqual([
      ['local-pending-0', undefined],
      ['pending-0', false],
      ['local-pending-1', undefined],
    ]);
  });
});

describe('routing and following', () => {
  it('routes frames by their addressing, else to the current conversation', () => {
    const { hub, sockets } = setUp();
    hub.show('routine:5');
    sockets.last.accept();
    sockets.last.receive({ type: 'session', routine_id: '5', messages: [] });
    sockets.last.receive({
      type: 'session',
      group_id: '7',
      messages: [{ id: 'g', sender_type: 'USER', content: 'x' }],
    });
    sockets.last.receive({ type: 'error', code: 'NOT_FOUND', message: 'No such bot.' });
    expect(hub.thread('routine:5')).toMatchObject({ historyLoaded: true, error: 'No such bot.' });
    expect(hub.thread('group:7').messages).toHaveLength(1);
  });

  it('tells followers to resync after a lost connection comes back, not on the first open', () => {
    const { hub, connection, sockets, clock } = setUp();
    const onResync = vi.fn();
    const notifications = vi.fn();
    const listener = vi.fn();
    connection.follow('org1', { onResync });
    connection.notifications(notifications);
    hub.subscribe(BOT, listener);
    sockets.last.accept();
    expect(hub.status()).toEqual({ connected: true, opened: true });
    expect(onResync).not.toHaveBeenCalled();
    sockets.last.drop();
    expect(hub.status()).toEqual({ connected: false, opened: true });
    clock.advance(1000);
    sockets.last.accept();
    expect(onResync).toHaveBeenCalledTimes(1);
    expect(notifications).toHaveBeenCalledWith({ type: 'resync' });
    expect(listener).toHaveBeenCalledTimes(3);
  });

  it('reset drops every record and tells the listeners', () => {
    const { hub, connect } = setUp();
    const listener = vi.fn();
    hub.subscribe(BOT, listener);
    connect();
    hub.send(BOT, 'hi');
    const calls = listener.mock.calls.length;
    hub.reset();
    expect(hub.thread(BOT).messages).toEqual([]);
    expect(listener).toHaveBeenCalledTimes(calls + 1);
  });
});
