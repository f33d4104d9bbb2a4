// A voice chat with one bot: the microphone feeds the speech-to-text stream, what is heard is
// sent to the bot as chat messages, and its replies are spoken. Every start takes a generation
// number, so the late answers of a session that already ended only clean up after themselves.
import { LOCAL_PREFIX, type ChatMessage } from '../conversations/hub/records.ts';
import { speechUrl, type VoiceSession } from './records.ts';
import {
  deadline,
  hear,
  hearingOpen,
  MIC_FAILED,
  mergeUtterance,
  PAUSE_MS,
  startFailure,
  tick,
  type Ending,
} from './rules.ts';
import { ReplySpeaker } from './speaker.ts';
import {
  IDLE_STATE,
  type Microphone,
  type VoiceSessionDeps,
  type VoiceState,
} from './session-types.ts';
import { SttStream } from './stt-stream.ts';
import type { TimerHandle } from './timers.ts';

const TICK_MS = 1000;
const ECHO_TAIL_MS = 500;

// When the steps of one answer happened, for the timing log.
interface AnswerTimes {
  heard: number;
  sent: number;
  text?: number;
  sentence?: number;
  audio?: number;
}

/** One bot's voice chat; `subscribe` and `state` follow it. */
export class VoiceChatSession {
  private current: VoiceState = IDLE_STATE;
  private readonly listeners = new Set<() => void>();
  private generation = 0;
  private mic: Microphone | undefined;
  private session: VoiceSession | undefined;
  private stt: SttStream | undefined;
  private readonly speaker: ReplySpeaker;
  private deadlineAt = 0;
  private tickTimer: TimerHandle;
  private pauseTimer: TimerHandle;
  private guardTimer: TimerHandle;
  private sentOnPause: string | undefined;
  private carried: string | undefined;
  private replyId: string | undefined;
  private unfollow: (() => void) | undefined;
  private chatDownSince: number | undefined;
  private lastActivity = 0;
  private lastHeard = 0;
  private times: AnswerTimes | undefined;
  // The utterance the followed reply answers, carried over when that reply is dropped unheard.
  private carriedText = '';

  constructor(private readonly deps: VoiceSessionDeps) {
    this.speaker = new ReplySpeaker({
      timers: deps.timers,
      synthesise: (sentence, language) => this.synthesise(sentence, language),
      play: (url) => deps.play(url),
      silence: () => {
        deps.silence();
      },
      onSaying: (text) => {
        this.lastActivity = deps.timers.now();
        this.deps.timers.clear(this.guardTimer);
        this.update({
          phase: 'speaking',
          saying: text,
          echoGuard: !deps.echoCancels,
        });
      },
      onQuiet: () => {
        this.lastActivity = deps.timers.now();
        this.deps.timers.clear(this.guardTimer);
        if (this.current.echoGuard) {
          this.guardTimer = deps.timers.after(ECHO_TAIL_MS, () => {
            this.update({ echoGuard: false });
          });
        }
      },
      onDone: () => {
        if (this.current.phase === 'thinking' || this.current.phase === 'speaking') {
          this.update({ phase: 'listening', saying: '' });
        }
      },
      onFail: (ending) => {
        this.finish(ending);
      },
      onMilestone: (kind) => {
        this.milestone(kind);
      },
    });
  }

  /** The state the panel shows. */
  get state(): VoiceState {
    return this.current;
  }

  /** Hears every change of the state; returns the function that stops listening. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /** Whether a session is running (any phase but idle, ended and error). */
  get active(): boolean {
    const { phase } = this.current;
    return phase !== 'idle' && phase !== 'ended' && phase !== 'error';
  }

  /** Starts a new session, ending one that runs. */
  async start(): Promise<void> {
    if (this.active) {
      this.finish({ reason: 'user' });
    }
    this.generation += 1;
    const generation = this.generation;
    const live = (): boolean => generation === this.generation;
    this.sentOnPause = undefined;
    this.carried = undefined;
    this.chatDownSince = undefined;
    this.current = { ...IDLE_STATE, phase: 'connecting', muted: this.current.muted };
    this.notify();
    const stt = new SttStream({
      timers: this.deps.timers,
      open: this.deps.openSocket,
      refresh: () => this.freshAddress(),
      onOpen: () => {
        if (live() && this.current.phase === 'connecting') {
          this.lastActivity = this.deps.timers.now();
          this.update({ phase: 'listening' });
        }
      },
      onResult: (text, partial) => {
        if (live()) {
          this.heard(text, !partial);
        }
      },
      onFail: (ending) => {
        if (live()) {
          this.finish(ending);
        }
      },
    });
    this.stt = stt;

    let mic: Microphone;
    try {
      mic = await this.deps.startMic((chunk) => {
        if (live()) {
          this.chunk(chunk);
        }
      });
    } catch {
      if (live()) {
        this.finish({ reason: 'error', message: MIC_FAILED });
      }
      return;
    }
    if (!live()) {
      mic.stop();
      return;
    }
    this.mic = mic;

    let session: VoiceSession;
    try {
      session = await this.deps.calls.start(this.deps.agentId, this.deps.language());
    } catch (error) {
      if (live()) {
        this.finish({ reason: 'error', message: startFailure(error) });
      }
      return;
    }
    if (!live()) {
      this.deps.calls.end(session.session_id).catch(() => undefined);
      return;
    }
    this.session = session;
    const now = this.deps.timers.now();
    this.deadlineAt = deadline(now, session.expires_at, session.max_seconds);
    this.lastActivity = now;
    this.update({ secondsLeft: Math.ceil((this.deadlineAt - now) / 1000) });
    this.tickTimer = this.deps.timers.every(TICK_MS, () => {
      this.tick();
    });
    stt.connect(session.stt.url);
  }

  /** Ends the session at the person's wish. */
  stop(): void {
    if (this.active) {
      this.finish({ reason: 'user' });
    }
  }

  /** Stops the bot's answer (the Stop button): nothing is carried into the next utterance. */
  interrupt(): void {
    if (this.current.phase === 'thinking' || this.current.phase === 'speaking') {
      this.stopAnswer(false);
    }
  }

  /** Turns the microphone off or on; while off, silence is streamed and nothing is heard. */
  setMuted(muted: boolean): void {
    this.deps.timers.clear(this.pauseTimer);
    this.update({ muted, hearing: muted ? '' : this.current.hearing });
  }

  /** The person chose another language: recognition starts again in it. */
  languageChanged(): void {
    if (this.active && this.session !== undefined) {
      this.deps.timers.clear(this.pauseTimer);
      this.update({ hearing: '' });
      this.stt?.restart();
    }
  }

  /** Puts an ended session's panel away; a running session is ended first. */
  dismiss(): void {
    this.stop();
    this.update({ ...IDLE_STATE, muted: this.current.muted });
  }

  private freshAddress(): Promise<string> {
    const session = this.session;
    if (session === undefined) {
      return Promise.reject(new Error('no voice session'));
    }
    const language = this.deps.language();
    return this.deps.calls
      .refreshStt(session.session_id, language === 'auto' ? undefined : language)
      .then((answer) => answer.url);
  }

  private chunk(chunk: Int16Array): void {
    const silent = this.current.muted || this.current.echoGuard;
    const samples = silent ? new Int16Array(chunk.length) : chunk;
    this.stt?.sendAudio(new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength));
  }

  private heard(text: string, final: boolean): void {
    const { phase, muted, echoGuard, hearing } = this.current;
    if (!hearingOpen(phase, muted, echoGuard)) {
      return;
    }
    const decision = hear({ phase, shown: hearing, sentOnPause: this.sentOnPause }, text, final);
    this.sentOnPause = decision.sentOnPause;
    if (!decision.act) {
      return;
    }
    const now = this.deps.timers.now();
    this.lastActivity = now;
    this.lastHeard = now;
    if (decision.bargeIn) {
      this.stopAnswer(true);
    }
    if (decision.action === 'send') {
      this.deps.timers.clear(this.pauseTimer);
      this.sendUtterance(text);
    } else if (decision.action === 'show') {
      this.update({ hearing: text });
      this.deps.timers.clear(this.pauseTimer);
      this.pauseTimer = this.deps.timers.after(PAUSE_MS, () => {
        if (this.current.phase === 'listening' && this.current.hearing === text) {
          this.sendUtterance(text);
          this.sentOnPause = text;
        }
      });
    }
  }

  private sendUtterance(heard: string): void {
    const text = mergeUtterance(this.carried, heard);
    const before = new Set(this.deps.chat.messages().map((message) => message.id));
    if (!this.deps.chat.send(text)) {
      return;
    }
    this.carried = undefined;
    const now = this.deps.timers.now();
    this.times = { heard: this.lastHeard || now, sent: now };
    this.deps.onTiming?.('last word → sent', now - this.times.heard);
    const sent = text.trim();
    const echo = this.deps.chat
      .messages()
      .find((m) => !before.has(m.id) && m.role === 'user' && m.text === sent);
    this.speaker.reset(this.chosenLanguage());
    this.update({ phase: 'thinking', hearing: '', saying: '', echoGuard: false });
    const replyId =
      echo?.id.startsWith(LOCAL_PREFIX) === true ? echo.id.slice(LOCAL_PREFIX.length) : undefined;
    this.follow(replyId, sent);
  }

  // Follows the reply to the message just sent; its text is spoken as it streams.
  private follow(replyId: string | undefined, sent: string): void {
    this.unfollow?.();
    this.replyId = replyId;
    if (replyId === undefined) {
      return;
    }
    this.carriedText = sent;
    const onChange = (): void => {
      if (this.replyId !== replyId) {
        return;
      }
      const reply = this.deps.chat.messages().find((m) => m.id === replyId);
      const raw = reply === undefined ? '' : (reply.speech ?? reply.text);
      const finished = reply?.pending !== true || reply.stopped === true;
      if (raw !== '' && this.times?.text === undefined && this.times !== undefined) {
        this.times.text = this.deps.timers.now();
        this.deps.onTiming?.('sent → first text', this.times.text - this.times.sent);
      }
      if (raw !== '') {
        this.lastActivity = this.deps.timers.now();
      }
      this.speaker.feed(raw, finished);
    };
    this.unfollow = this.deps.chat.subscribe(onChange);
    onChange();
  }

  private stopAnswer(carry: boolean): void {
    const reply = this.replyMessage();
    const nothingYet = reply !== undefined && (reply.speech ?? reply.text) === '';
    const running = reply?.pending === true && reply.stopped !== true;
    this.unfollow?.();
    this.unfollow = undefined;
    this.replyId = undefined;
    this.speaker.reset(this.chosenLanguage());
    if (running) {
      this.deps.chat.stop(nothingYet);
    }
    if (carry && nothingYet) {
      this.carried = this.carriedText;
    }
    this.update({ phase: 'listening', saying: '' });
  }

  private replyMessage(): ChatMessage | undefined {
    const id = this.replyId;
    return id === undefined ? undefined : this.deps.chat.messages().find((m) => m.id === id);
  }

  private synthesise(sentence: string, language: string | undefined): Promise<string> {
    const session = this.session;
    if (session === undefined) {
      return Promise.reject(new Error('no voice session'));
    }
    const voice = this.deps.voice();
    return this.deps.calls
      .speak(session.session_id, sentence, {
        ...(language === undefined ? {} : { language }),
        ...(voice === undefined ? {} : { voice }),
      })
      .then(speechUrl);
  }

  private chosenLanguage(): string | undefined {
    const language = this.deps.language();
    return language === 'auto' ? undefined : language;
  }

  private milestone(kind: 'sentence' | 'audio'): void {
    const times = this.times;
    if (times === undefined || times[kind] !== undefined) {
      return;
    }
    times[kind] = this.deps.timers.now();
    this.deps.onTiming?.(
      kind === 'sentence' ? 'sent → first sentence' : 'sent → first audio',
      times[kind] - times.sent,
    );
  }

  private tick(): void {
    const now = this.deps.timers.now();
    if (this.deps.chat.connected()) {
      this.chatDownSince = undefined;
    } else {
      this.chatDownSince ??= now;
    }
    const verdict = tick({
      now,
      deadline: this.deadlineAt,
      phase: this.current.phase,
      muted: this.current.muted,
      chatDownSince: this.chatDownSince,
      lastActivity: this.lastActivity,
    });
    if (verdict.end === undefined) {
      if (verdict.secondsLeft !== this.current.secondsLeft) {
        this.update({ secondsLeft: verdict.secondsLeft });
      }
      return;
    }
    this.finish(
      verdict.end === 'error'
        ? { reason: 'error', message: verdict.message }
        : { reason: verdict.end },
    );
  }

  private finish(ending: Ending | { reason: 'user' }): void {
    this.generation += 1;
    const { timers } = this.deps;
    timers.clear(this.tickTimer);
    timers.clear(this.pauseTimer);
    timers.clear(this.guardTimer);
    const reply = this.replyMessage();
    this.unfollow?.();
    this.unfollow = undefined;
    this.replyId = undefined;
    this.speaker.reset();
    if (reply?.pending === true && reply.stopped !== true) {
      this.deps.chat.stop(false);
    }
    this.stt?.close();
    this.stt = undefined;
    this.mic?.stop();
    this.mic = undefined;
    const session = this.session;
    this.session = undefined;
    if (session !== undefined) {
      this.deps.calls.end(session.session_id).catch(() => undefined);
    }
    this.update({
      phase: ending.reason === 'error' ? 'error' : 'ended',
      endReason: ending.reason,
      error: ending.reason === 'error' ? ending.message : undefined,
      hearing: '',
      saying: '',
      echoGuard: false,
    });
  }

  private update(change: Partial<VoiceState>): void {
    this.current = { ...this.current, ...change };
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) {
      listener();
    }
  }
}
