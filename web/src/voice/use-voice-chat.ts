// The React side of a voice session with one bot: the session wired to the page's microphone,
// speech-to-text socket, speaker and conversation hub, and its state for the panel.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { ConversationHub } from '../conversations/hub/hub.ts';
import { conversationHub } from '../conversations/hubs.ts';
import { echoCancels } from './mic.ts';
import { nextSpeed, SpeechPlayer, type Speed } from './player.ts';
import { voiceCalls } from './records.ts';
import { VoiceChatSession } from './session.ts';
import type { VoiceChatSide, VoiceState } from './session-types.ts';
import type { SocketLike } from './stt-stream.ts';
import { pageTimers } from './timers.ts';
import type { VoiceChoices } from './use-voice-choices.ts';

/** What the panel and the composer's voice button see and do. */
export interface VoiceChatControls {
  readonly state: VoiceState;
  /** Whether the panel is shown: while a session runs, and after an error or the limit. */
  readonly open: boolean;
  readonly echoCancels: boolean;
  readonly speed: Speed;
  readonly start: () => void;
  /** Ends the session, or puts the panel of an ended one away. */
  readonly end: () => void;
  readonly interrupt: () => void;
  readonly setMuted: (muted: boolean) => void;
  readonly cycleSpeed: () => void;
  /** Tells a running session that the person picked another language. */
  readonly languageChanged: (language: string) => void;
}

// The page's socket as the speech-to-text stream uses it.
function openSocket(url: string): SocketLike {
  const socket = new WebSocket(url);
  return {
    get binaryType() {
      return socket.binaryType;
    },
    set binaryType(value) {
      socket.binaryType = value;
    },
    get readyState() {
      return socket.readyState;
    },
    send: (data) => {
      socket.send(data.slice());
    },
    close: () => {
      socket.close();
    },
    set onopen(handler: SocketLike['onopen']) {
      socket.onopen = handler;
    },
    get onopen() {
      return socket.onopen;
    },
    set onmessage(handler: SocketLike['onmessage']) {
      socket.onmessage = handler;
    },
    get onmessage() {
      return socket.onmessage;
    },
    set onclose(handler: SocketLike['onclose']) {
      socket.onclose = handler;
    },
    get onclose() {
      return socket.onclose;
    },
  };
}

function chatWith(hub: ConversationHub, agentId: string): VoiceChatSide {
  return {
    messages: () => hub.thread(agentId).messages,
    send: (text) => hub.send(agentId, text, { voice: true }),
    stop: (discard) => {
      hub.stop(agentId, { discard });
    },
    connected: () => hub.status().connected,
    subscribe: (listener) => hub.subscribe(agentId, listener),
  };
}

// Holds the newest of a value for callbacks made long after the render that saw it.
class Latest<T> {
  constructor(private value: T) {}
  get(): T {
    return this.value;
  }
  set(value: T): void {
    this.value = value;
  }
}

// The timing log goes to the page's performance timeline, where diagnostics can read it.
function logTiming(name: string, ms: number): void {
  const end = performance.now();
  performance.measure(`voice: ${name}`, { start: Math.max(0, end - ms), end });
}

/** A voice chat with the bot; leaving its conversation ends the session. */
export function useVoiceChat(
  agentId: string,
  choices: VoiceChoices,
  hub: ConversationHub = conversationHub(),
): VoiceChatControls {
  // The session reads the choices when it needs them, so it always sees the latest ones.
  const [chosen] = useState(() => new Latest(choices.settings));
  useEffect(() => {
    chosen.set(choices.settings);
  });
  const [player] = useState(() => new SpeechPlayer());
  const [cancels] = useState(() => echoCancels(navigator.userAgent));
  const [session] = useState(
    () =>
      new VoiceChatSession({
        agentId,
        timers: pageTimers,
        calls: voiceCalls,
        chat: chatWith(hub, agentId),
        startMic: async (onChunk) => {
          const { startMicrophone } = await import('./microphone.ts');
          return startMicrophone(onChunk);
        },
        openSocket,
        play: (url) => player.play(url),
        silence: () => {
          player.silence();
        },
        echoCancels: cancels,
        language: () => chosen.get().language,
        voice: () => chosen.get().voices[agentId],
        onTiming: logTiming,
      }),
  );
  const state = useSyncExternalStore(
    (listener) => session.subscribe(listener),
    () => session.state,
  );
  const [speed, setSpeed] = useState<Speed>(1);

  useEffect(
    () => () => {
      session.stop();
    },
    [session],
  );

  const { phase, endReason } = state;
  return {
    state,
    open: session.active || phase === 'error' || (phase === 'ended' && endReason === 'limit'),
    echoCancels: cancels,
    speed,
    start: () => {
      void session.start();
    },
    end: () => {
      session.dismiss();
    },
    interrupt: () => {
      session.interrupt();
    },
    setMuted: (muted) => {
      session.setMuted(muted);
    },
    cycleSpeed: () => {
      const next = nextSpeed(speed);
      player.setRate(next);
      setSpeed(next);
    },
    languageChanged: (language) => {
      // The new address is asked for at once, before the saved choice comes back through a render.
      chosen.set({ ...chosen.get(), language });
      session.languageChanged();
    },
  };
}
