// The decisions of a voice session that depend only on their inputs: what to
// do with a heard text, how utterances merge after a barge-in, when to retry
// the speech-to-text socket, the deadline, the tick and the failure texts.

import { ApiError, NETWORK } from '../lib/api/errors.ts';

/** What the panel is doing. */
export type VoicePhase =
  'idle' | 'connecting' | 'listening' | 'thinking' | 'speaking' | 'ended' | 'error';

export const MIC_FAILED =
  "Korvi Intelligence can't use the microphone. Allow it in your system settings and try again.";
export const UNAVAILABLE = "Voice chat isn't available on this server.";
export const CONNECTION_LOST = 'The connection was lost. Check your internet and try again.';
export const COULD_NOT_START = "Voice chat couldn't start. Try again.";

/** A partial transcript unchanged for this long is sent as the utterance. */
export const PAUSE_MS = 900;
// A text this much longer than an utterance sent on a pause is new speech, not its echo.
const PAUSE_ECHO_CHARS = 8;
// While the bot answers, shorter texts are taken as noise rather than an interruption.
const BARGE_IN_CHARS = 8;
const BARGE_IN_WORDS = 2;

/** The hearing state a heard text is judged against. */
export interface HearingState {
  phase: VoicePhase;
  /** The partial transcript on show. */
  shown: string;
  /** The utterance last sent because the person paused, until newer speech clears it. */
  sentOnPause: string | undefined;
}

/** What to do with a heard text. */
export interface HearingDecision {
  /** Whether the text is acted on at all. */
  act: boolean;
  /** The bot's answer is interrupted first. */
  bargeIn: boolean;
  /** `send` sends the text now; `show` shows it and waits for a pause; `none` leaves all as it is. */
  action: 'send' | 'show' | 'none';
  /** The pause memory after this text. */
  sentOnPause: string | undefined;
}

function words(text: string): number {
  return text.split(/\s+/).filter((word) => word !== '').length;
}

/** Judges one partial or final transcript; the caller has already checked phase, mute and echo guard. */
export function hear(state: HearingState, text: string, final: boolean): HearingDecision {
  let { sentOnPause } = state;
  const ignore = (): HearingDecision => ({
    act: false,
    bargeIn: false,
    action: 'none',
    sentOnPause,
  });
  if (sentOnPause !== undefined) {
    const echo = text.length <= sentOnPause.length + PAUSE_ECHO_CHARS;
    if (final || !echo) {
      sentOnPause = undefined;
    }
    if (echo) {
      return ignore();
    }
  }
  let bargeIn = false;
  if (state.phase === 'thinking' || state.phase === 'speaking') {
    if (text.length < BARGE_IN_CHARS && words(text) < BARGE_IN_WORDS) {
      return ignore();
    }
    bargeIn = true;
  }
  if (final) {
    return { act: true, bargeIn, action: 'send', sentOnPause };
  }
  return { act: true, bargeIn, action: text === state.shown ? 'none' : 'show', sentOnPause };
}

/** Whether heard texts count at all: an active listening or answering phase, mic on, no echo guard. */
export function hearingOpen(phase: VoicePhase, muted: boolean, echoGuard: boolean): boolean {
  return (
    (phase === 'listening' || phase === 'thinking' || phase === 'speaking') && !muted && !echoGuard
  );
}

const comparable = (text: string): string => text.toLowerCase().replace(/[\s.,?!।]/g, '');

/** Joins an utterance carried over from a barge-in with the new one, unless the new one repeats it. */
export function mergeUtterance(carried: string | undefined, text: string): string {
  if (carried === undefined || carried === '' || comparable(text).startsWith(comparable(carried))) {
    return text;
  }
  return `${carried} ${text}`;
}

// The socket counts as having worked once it stayed open this long.
const STABLE_OPEN_MS = 10_000;
const MAX_RETRIES = 3;
const FIRST_RETRY_MS = 500;

/** What to do after the speech-to-text socket closed unexpectedly. */
export type CloseDecision = { fail: true } | { fail: false; delayMs: number; retries: number };

/**
 * Decides on a retry: `retries` made since the count was last reset, and how
 * long the socket had been open (0 when it never opened).
 */
export function afterClose(retries: number, openForMs: number): CloseDecision {
  const made = openForMs >= STABLE_OPEN_MS ? 0 : retries;
  if (made >= MAX_RETRIES) {
    return { fail: true };
  }
  return { fail: false, delayMs: FIRST_RETRY_MS * 2 ** made, retries: made + 1 };
}

/** How a session ends. */
export type Ending = { reason: 'limit' } | { reason: 'error'; message: string };

/** A failed request for a fresh speech-to-text address: the ending, or undefined to retry again. */
export function refreshFailure(error: unknown): Ending | undefined {
  const status = error instanceof ApiError ? error.status : 0;
  switch (status) {
    case 410:
      return { reason: 'limit' };
    case 503:
      return { reason: 'error', message: UNAVAILABLE };
    case 404:
      return { reason: 'error', message: CONNECTION_LOST };
    default:
      return undefined;
  }
}

/** The message for a session that could not be created. */
export function startFailure(error: unknown): string {
  if (!(error instanceof ApiError)) {
    return COULD_NOT_START;
  }
  if (error.status === 503 || error.code.toLowerCase() === 'voice_unavailable') {
    return UNAVAILABLE;
  }
  return error.code === NETWORK ? CONNECTION_LOST : COULD_NOT_START;
}

/** A failed synthesis: the ending it forces, or undefined to skip the sentence. */
export function speakFailure(error: unknown): Ending | undefined {
  if (!(error instanceof ApiError)) {
    return undefined;
  }
  const code = error.code.toLowerCase();
  if (error.status === 410 || code === 'voice_session_expired') {
    return { reason: 'limit' };
  }
  if (error.status === 503 || code === 'voice_unavailable') {
    return { reason: 'error', message: UNAVAILABLE };
  }
  return undefined;
}

/** When the session ends, in epoch milliseconds: the nearer of `expires_at` and `max_seconds` from now. */
export function deadline(now: number, expiresAt: string, maxSeconds: number): number {
  const longest = maxSeconds * 1000;
  const expires = Date.parse(expiresAt);
  if (Number.isNaN(expires) || expires <= now) {
    return now + longest;
  }
  return now + Math.min(expires - now, longest);
}

const CHAT_LOST_MS = 8000;
const IDLE_MS = 60_000;

/** What the one-second tick sees. */
export interface TickInput {
  now: number;
  deadline: number;
  phase: VoicePhase;
  muted: boolean;
  /** Since when the chat socket has been disconnected, or undefined when connected. */
  chatDownSince: number | undefined;
  /** When something was last heard or answered. */
  lastActivity: number;
}

/** The tick's verdict: end the session, or the seconds left to show. */
export type TickDecision =
  | { end: 'limit' | 'user' }
  | { end: 'error'; message: string }
  | { end: undefined; secondsLeft: number };

/** Runs the tick's checks in their order. */
export function tick(input: TickInput): TickDecision {
  if (input.now >= input.deadline) {
    return { end: 'limit' };
  }
  if (input.chatDownSince !== undefined && input.now - input.chatDownSince >= CHAT_LOST_MS) {
    return { end: 'error', message: CONNECTION_LOST };
  }
  if (input.phase === 'listening' && !input.muted && input.now - input.lastActivity >= IDLE_MS) {
    return { end: 'user' };
  }
  return { end: undefined, secondsLeft: Math.ceil((input.deadline - input.now) / 1000) };
}

/** The countdown as minutes:seconds. */
export function formatLeft(seconds: number): string {
  const whole = Math.max(0, seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}
