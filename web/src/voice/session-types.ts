// What a voice session shows and what it reaches outside itself.
import type { ChatMessage } from '../conversations/hub/records.ts';
import type { SpeechAudio, VoiceSession } from './records.ts';
import type { VoicePhase } from './rules.ts';
import type { SocketLike } from './stt-stream.ts';
import type { Timers } from './timers.ts';

/** What the panel shows. */
export interface VoiceState {
  readonly phase: VoicePhase;
  readonly hearing: string;
  readonly saying: string;
  readonly secondsLeft: number;
  readonly muted: boolean;
  readonly endReason: 'user' | 'limit' | 'error' | undefined;
  readonly error: string | undefined;
  /** Transcripts are ignored while the bot's speech may be heard back. */
  readonly echoGuard: boolean;
}

export const IDLE_STATE: VoiceState = {
  phase: 'idle',
  hearing: '',
  saying: '',
  secondsLeft: 0,
  muted: false,
  endReason: undefined,
  error: undefined,
  echoGuard: false,
};

/** A running microphone. */
export interface Microphone {
  readonly stop: () => void;
}

/** The conversation the session talks in. */
export interface VoiceChatSide {
  readonly messages: () => readonly ChatMessage[];
  readonly send: (text: string) => boolean;
  readonly stop: (discard: boolean) => void;
  readonly connected: () => boolean;
  readonly subscribe: (listener: () => void) => () => void;
}

/** The service's voice calls the session makes. */
export interface VoiceServiceCalls {
  readonly start: (agent: string, language: string) => Promise<VoiceSession>;
  readonly refreshStt: (id: string, language?: string) => Promise<{ url: string }>;
  readonly speak: (
    id: string,
    text: string,
    options: { language?: string; voice?: string },
  ) => Promise<SpeechAudio>;
  readonly end: (id: string) => Promise<void>;
}

/** Everything a session reaches outside itself. */
export interface VoiceSessionDeps {
  readonly agentId: string;
  readonly timers: Timers;
  readonly calls: VoiceServiceCalls;
  readonly chat: VoiceChatSide;
  /** Starts the microphone; chunks are 16 kHz signed 16-bit samples. */
  readonly startMic: (onChunk: (chunk: Int16Array) => void) => Promise<Microphone>;
  readonly openSocket: (url: string) => SocketLike;
  /** Plays speech at the chosen speed; resolves when it ended or was stopped. */
  readonly play: (url: string) => Promise<void>;
  readonly silence: () => void;
  /** Whether the platform cancels the speaker's echo in the microphone. */
  readonly echoCancels: boolean;
  /** The person's language ("auto" or a code) and the bot's chosen voice, read when needed. */
  readonly language: () => string;
  readonly voice: () => string | undefined;
  /** Diagnostics: a named delay of the timing log, in milliseconds. */
  readonly onTiming?: (name: string, ms: number) => void;
}
