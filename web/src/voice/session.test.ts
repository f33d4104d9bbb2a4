import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, NETWORK } from '../lib/api/errors.ts';
import { CONNECTION_LOST, MIC_FAILED, UNAVAILABLE } from './rules.ts';
import { echoCancels } from './mic.ts';
import { VoiceChatSession } from './session.ts';
import type { VoiceServiceCalls } from './session-types.ts';
import { FakeChat, FakeSocket } from './test-fakes.ts';
import { pageTimers } from './timers.ts';

const SESSION = {
  session_id: 's1',
  stt: { url: 'ws://stt/1' },
  expires_at: '',
  max_seconds: 600,
};

interface Rig {
  session: VoiceChatSession;
  chat: FakeChat;
  sockets: FakeSocket[];
  calls: { [K in keyof VoiceServiceCalls]: ReturnType<typeof vi.fn> };
  chunk: (samples: number[]) => void;
  micStopped: () => boolean;
  played: string[];
  finishPlaying: () => void;
  spoken: () => string[];
  timings: string[];
}

function rig(options: { echoCancels?: boolean; mic?: 'fails' } = {}): Rig {
  const chat = new FakeChat();
  const sockets: FakeSocket[] = [];
  let onChunk: (chunk: Int16Array) => void = () => undefined;
  let stopped = false;
  const played: string[] = [];
  const timings: string[] = [];
  let ended: (() => void) | undefined;
  let urls = 1;
  const calls = {
    start: vi.fn(() =>
      Promise.resolve({ ...SESSION, expires_at: new Date(Date.now() + 600_000).toISOString() }),
    ),
    refreshStt: vi.fn(() => Promise.resolve({ url: `ws://stt/${String(++urls)}` })),
    speak: vi.fn((_id: string, text: string) =>
      Promise.resolve({ audio_base64: btoa(text), content_type: 'audio/wav' }),
    ),
    end: vi.fn(() => Promise.resolve()),
  };
  const session = new VoiceChatSession({
    agentId: 'bot-1',
    timers: pageTimers,
    calls,
    chat,
    startMic: (listener) => {
      if (options.mic === 'fails') {
        return Promise.reject(new Error('denied'));
      }
      onChunk = listener;
      return Promise.resolve({
        stop: () => {
          stopped = true;
        },
      });
    },
    openSocket: (url) => {
      const socket = new FakeSocket(url);
      sockets.push(socket);
      return socket;
    },
    play: (url) => {
      played.push(atob(url.split(',')[1] ?? ''));
      return new Promise((resolve) => {
        ended = resolve;
      });
    },
    silence: () => {
      ended?.();
    },
    echoCancels: options.echoCancels ?? true,
    language: () => 'auto',
    voice: () => 'flite:slt',
    onTiming: (name) => {
      timings.push(name);
    },
  });
  return {
    session,
    chat,
    sockets,
    calls,
    chunk: (samples) => {
      onChunk(Int16Array.from(samples));
    },
    micStopped: () => stopped,
    played,
    finishPlaying: () => {
      ended?.();
    },
    spoken: () => calls.speak.mock.calls.map((call) => call[1]),
    timings,
  };
}

async function listening(options?: Parameters<typeof rig>[0]): Promise<Rig> {
  const r = rig(options);
  await r.session.start();
  r.sockets[0]?.open();
  return r;
}

// Lets promise callbacks (synthesis, playback) run.
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('starting and ending', () => {
  it('goes connecting → listening and counts down from the nearer deadline', async () => {
    const r = rig();
    r.calls.start.mockResolvedValueOnce({
      ...SESSION,
      expires_at: new Date(Date.now() + 120_000).toISOString(),
    });
    const started = r.session.start();
    expect(r.session.state.phase).toBe('connecting');
    await started;
    expect(r.session.state.secondsLeft).toBe(120);
    expect(r.session.state.phase).toBe('connecting');
    r.sockets[0]?.open();
    expect(r.session.state.phase).toBe('listening');
    await vi.advanceTimersByTimeAsync(5000);
    expect(r.session.state.secondsLeft).toBe(115);
  });

  it.each([
    ['a refused microphone', 'mic', MIC_FAILED],
    ['a service without voice', new ApiError('VOICE_UNAVAILABLE', 'x', 500), UNAVAILABLE],
    ['a 503', new ApiError('X', 'x', 503), UNAVAILABLE],
    ['a lost network', new ApiError(NETWORK, 'x', 0), CONNECTION_LOST],
    ['anything else', new ApiError('BOOM', 'x', 500), "Voice chat couldn't start. Try again."],
  ])('ends with the right words after %s', async (_, failure, message) => {
    const r = rig(failure === 'mic' ? { mic: 'fails' } : {});
    if (failure !== 'mic') {
      r.calls.start.mockRejectedValueOnce(failure);
    }
    await r.session.start();
    expect(r.session.state).toMatchObject({ phase: 'error', endReason: 'error', error: message });
    expect(r.micStopped()).toBe(failure !== 'mic');
  });

  it('ends a session created after the person already ended it', async () => {
    const r = rig();
    let created: (value: typeof SESSION) => void = () => undefined;
    r.calls.start.mockReturnValueOnce(
      new Promise((resolve) => {
        created = resolve;
      }),
    );
    const started = r.session.start();
    await settle();
    r.session.stop();
    expect(r.micStopped()).toBe(true);
    created(SESSION);
    await started;
    expect(r.session.state.phase).toBe('ended');
    expect(r.calls.end).toHaveBeenCalledWith('s1');
    expect(r.sockets).toHaveLength(0);
  });

  it('ends as "limit" at the deadline, and cleans up everything', async () => {
    const r = await listening();
    // Muted, so that the minute of silence does not end it first.
    r.session.setMuted(true);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(r.session.state).toMatchObject({ phase: 'ended', endReason: 'limit' });
    expect(r.micStopped()).toBe(true);
    expect(r.calls.end).toHaveBeenCalledWith('s1');
    // The audio stream was ended before the socket closed.
    expect(r.sockets[0]?.audioSizes().at(-1)).toBe(0);
    expect(r.sockets[0]?.readyState).toBe(3);
  });

  it('ends after a minute of silence, and after 8 seconds without the chat socket', async () => {
    const quiet = await listening();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(quiet.session.state).toMatchObject({ phase: 'ended', endReason: 'user' });

    const offline = await listening();
    offline.chat.up = false;
    await vi.advanceTimersByTimeAsync(9000);
    expect(offline.session.state).toMatchObject({ phase: 'error', error: CONNECTION_LOST });
  });
});

describe('the microphone stream', () => {
  it('queues up to 30 chunks until the socket opens, then streams them; muted chunks are zeros', async () => {
    const r = rig();
    await r.session.start();
    for (let n = 0; n < 32; n += 1) {
      r.chunk([n, n]);
    }
    r.sockets[0]?.open();
    expect(r.sockets[0]?.sent).toHaveLength(30);
    r.session.setMuted(true);
    r.chunk([7, -7]);
    const last = r.sockets[0]?.sent.at(-1);
    expect(last === undefined ? [] : [...last.slice(-8, -4)]).toEqual([0, 0, 0, 0]);
  });
});

describe('the speech-to-text socket', () => {
  it('retries after 500, 1000 and 2000 ms and gives up at the fourth quick close', async () => {
    const r = await listening();
    const delays: number[] = [];
    for (let n = 0; n < 3; n += 1) {
      const count = r.sockets.length;
      r.sockets.at(-1)?.close();
      let waited = 0;
      while (r.sockets.length === count) {
        await vi.advanceTimersByTimeAsync(100);
        waited += 100;
      }
      delays.push(waited);
      r.sockets.at(-1)?.open();
    }
    expect(delays).toEqual([500, 1000, 2000]);
    expect(r.calls.refreshStt).toHaveBeenCalledTimes(3);
    r.sockets.at(-1)?.close();
    expect(r.session.state).toMatchObject({ phase: 'error', error: CONNECTION_LOST });
  });

  it('starts counting again after a socket stayed open for 10 seconds or heard something', async () => {
    const r = await listening();
    r.sockets.at(-1)?.close();
    await vi.advanceTimersByTimeAsync(500);
    r.sockets.at(-1)?.open();
    r.sockets.at(-1)?.transcript(['hi', true]);
    r.sockets.at(-1)?.close();
    await vi.advanceTimersByTimeAsync(499);
    expect(r.sockets).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.sockets).toHaveLength(3);
  });

  it.each([
    [410, { phase: 'ended', endReason: 'limit' }],
    [503, { phase: 'error', error: UNAVAILABLE }],
    [404, { phase: 'error', error: CONNECTION_LOST }],
  ])('ends at once when a fresh address is refused with %i', async (status, expected) => {
    const r = await listening();
    r.calls.refreshStt.mockRejectedValueOnce(new ApiError('X', 'x', status));
    r.sockets[0]?.close();
    await vi.advanceTimersByTimeAsync(500);
    expect(r.session.state).toMatchObject(expected);
  });

  it('closes on an exception message and reconnects', async () => {
    const r = await listening();
    r.sockets[0]?.exception('BadRequestException');
    expect(r.sockets[0]?.readyState).toBe(3);
    await vi.advanceTimersByTimeAsync(500);
    expect(r.sockets).toHaveLength(2);
  });

  it('restarts on a new address when the language changes', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['hello', true]);
    r.session.languageChanged();
    expect(r.session.state.hearing).toBe('');
    await settle();
    expect(r.sockets[0]?.audioSizes().at(-1)).toBe(0);
    expect(r.sockets.map((s) => s.url)).toEqual(['ws://stt/1', 'ws://stt/2']);
    expect(r.session.state.phase).toBe('listening');
  });
});

describe('hearing and answering', () => {
  it('sends a partial after a 900 ms pause and ignores the final with the same words', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['book a table', true]);
    expect(r.session.state.hearing).toBe('book a table');
    await vi.advanceTimersByTimeAsync(899);
    expect(r.chat.sends).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.chat.sends).toEqual(['book a table']);
    expect(r.session.state).toMatchObject({ phase: 'thinking', hearing: '' });
    r.sockets[0]?.transcript(['book a table.', false]);
    expect(r.chat.sends).toEqual(['book a table']);
  });

  it('speaks the reply sentence by sentence as it streams, then listens again', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['what is new', false]);
    r.chat.reply('<voice lang="en-US">First one. Second ');
    await settle();
    expect(r.spoken()).toEqual(['First one.']);
    expect(r.calls.speak).toHaveBeenCalledWith('s1', 'First one.', {
      language: 'en-US',
      voice: 'flite:slt',
    });
    expect(r.session.state).toMatchObject({ phase: 'speaking', saying: 'First one.' });
    r.chat.reply('one.</voice>', true);
    await settle();
    expect(r.spoken()).toEqual(['First one.', 'Second one.']);
    r.finishPlaying();
    await settle();
    expect(r.played).toEqual(['First one.', 'Second one.']);
    r.finishPlaying();
    await settle();
    expect(r.session.state).toMatchObject({ phase: 'listening', saying: '' });
    expect(r.timings).toEqual([
      'last word → sent',
      'sent → first text',
      'sent → first sentence',
      'sent → first audio',
    ]);
  });

  it('queues a sentence the reply paused after for 350 ms', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['hi there', false]);
    r.chat.reply('Hello there.');
    await vi.advanceTimersByTimeAsync(349);
    expect(r.spoken()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.spoken()).toEqual(['Hello there.']);
  });

  it('synthesises at most two sentences ahead and skips one that fails', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['go', false]);
    r.calls.speak.mockRejectedValueOnce(new ApiError('X', 'x', 500));
    r.chat.reply('One. Two. Three. Four. ', true);
    await settle();
    expect(r.spoken()).toEqual(['One.', 'Two.', 'Three.']);
    expect(r.played).toEqual(['Two.']);
  });

  it('ends as "limit" when synthesis says the session expired', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['go', false]);
    r.calls.speak.mockRejectedValueOnce(new ApiError('voice_session_expired', 'x', 410));
    r.chat.reply('One. ', true);
    await settle();
    expect(r.session.state).toMatchObject({ phase: 'ended', endReason: 'limit' });
  });

  it('on talking over a reply with text, stops it and sends the new words alone', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['tell me a story', false]);
    r.chat.reply('Once upon a time. ');
    await settle();
    r.sockets[0]?.transcript(['ok', true]);
    expect(r.chat.stops).toEqual([]);
    r.sockets[0]?.transcript(['actually tell me a joke', false]);
    expect(r.chat.stops).toEqual([false]);
    expect(r.chat.record.messages.find((m) => m.role === 'assistant')?.stopped).toBe(true);
    expect(r.session.state.phase).toBe('thinking');
    expect(r.chat.sends.at(-1)).toBe('actually tell me a joke');
  });

  it('on talking before any reply arrived, discards it and merges the utterances', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['book a table', false]);
    r.sockets[0]?.transcript(['for two people please', false]);
    expect(r.chat.stops).toEqual([true]);
    expect(r.chat.sends).toEqual(['book a table', 'book a table for two people please']);
    expect(r.chat.record.messages.filter((m) => m.role === 'user')).toHaveLength(1);
  });

  it('Stop cuts the answer without carrying the utterance over', async () => {
    const r = await listening();
    r.sockets[0]?.transcript(['book a table', false]);
    r.session.interrupt();
    expect(r.session.state.phase).toBe('listening');
    r.sockets[0]?.transcript(['for two', false]);
    expect(r.chat.sends.at(-1)).toBe('for two');
  });

  it('without echo cancellation, ignores what it hears while speaking and for 500 ms after', async () => {
    const r = await listening({ echoCancels: false });
    r.sockets[0]?.transcript(['say something', false]);
    r.chat.reply('Something here. ', true);
    await settle();
    expect(r.session.state.echoGuard).toBe(true);
    r.sockets[0]?.transcript(['something here said back', false]);
    expect(r.chat.sends).toHaveLength(1);
    r.finishPlaying();
    await vi.advanceTimersByTimeAsync(499);
    expect(r.session.state.echoGuard).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.session.state.echoGuard).toBe(false);
  });

  it('hears nothing while muted', async () => {
    const r = await listening();
    r.session.setMuted(true);
    r.sockets[0]?.transcript(['hello there', false]);
    expect(r.session.state.hearing).toBe('');
  });
});

describe('echo cancellation by platform', () => {
  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) Chrome/120', false],
    ['Mozilla/5.0 (Linux; Android 14) Chrome/120 Mobile', true],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/120', true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) Safari/605', true],
  ])('%s → %s', (agent, expected) => {
    expect(echoCancels(agent)).toBe(expected);
  });
});
