// Speaks a streaming reply: new text goes through the sentence splitter, sentences are
// synthesised at most two at a time and played in order, one after another.
import { stripSpeech } from '../conversations/hub/speech.ts';
import { speakFailure, type Ending } from './rules.ts';
import { SentenceSplitter } from './splitter.ts';
import type { TimerHandle, Timers } from './timers.ts';

// A reply that pauses this long after a full stop has finished that sentence.
const SETTLE_MS = 350;
// Synthesis runs ahead of playback by one sentence at most, so the next one is ready in time.
const IN_FLIGHT = 2;
const LANGUAGE = /<voice\b[^>]*\blang\s*=\s*["']?([a-z]{2,3}(?:-[a-z]{2,4})?)\b/i;

/** The reply's language: the `lang` of its first voice tag, when there is one. */
export function replyLanguage(raw: string): string | undefined {
  return LANGUAGE.exec(raw)?.[1];
}

/** What the speaker needs from its session. */
export interface SpeakerOptions {
  readonly timers: Timers;
  /** Synthesises a sentence; resolves with an address the player can play. */
  readonly synthesise: (sentence: string, language: string | undefined) => Promise<string>;
  /** Plays an address; resolves when it has ended or was stopped. */
  readonly play: (url: string) => Promise<void>;
  /** Stops what is playing now. */
  readonly silence: () => void;
  /** A sentence started playing; its text is stripped of markup. */
  readonly onSaying: (text: string) => void;
  /** Playing stopped (a sentence ended, or the speaker was stopped). */
  readonly onQuiet: () => void;
  /** The reply has finished and everything of it was spoken. */
  readonly onDone: () => void;
  /** A synthesis failure that ends the session. */
  readonly onFail: (ending: Ending) => void;
  /** A whole sentence was queued, or its audio first played, for the timing log. */
  readonly onMilestone?: (kind: 'sentence' | 'audio') => void;
}

interface Queued {
  readonly text: string;
  audio: Promise<string | undefined> | undefined;
}

/** Speaks one reply after another; `reset` starts on a new one. */
export class ReplySpeaker {
  private splitter = new SentenceSplitter();
  private consumed = 0;
  private finished = false;
  private flushed = false;
  private language: string | undefined;
  private queue: Queued[] = [];
  private playing = false;
  private settleTimer: TimerHandle;
  // Bumped by every reset, so synthesis and playback of a dropped reply are ignored.
  private round = 0;
  private spokeFirst = false;

  constructor(private readonly options: SpeakerOptions) {}

  /** Forgets the current reply and stops speaking; `language` is what the person chose, if any. */
  reset(language?: string): void {
    this.round += 1;
    this.options.timers.clear(this.settleTimer);
    this.splitter = new SentenceSplitter();
    this.consumed = 0;
    this.finished = false;
    this.flushed = false;
    this.language = language;
    this.queue = [];
    this.spokeFirst = false;
    if (this.playing) {
      this.playing = false;
      this.options.silence();
      this.options.onQuiet();
    }
  }

  /** Whether anything is queued, synthesising or playing. */
  get busy(): boolean {
    return this.playing || this.queue.length > 0;
  }

  /** Takes the reply's whole raw text so far and whether it has finished. */
  feed(raw: string, finished: boolean): void {
    this.language ??= replyLanguage(raw);
    const fresh = raw.length > this.consumed ? raw.slice(this.consumed) : '';
    this.consumed = Math.max(this.consumed, raw.length);
    if (fresh !== '') {
      this.enqueue(this.splitter.push(fresh));
    }
    this.finished = finished;
    if (finished && !this.flushed) {
      this.flushed = true;
      this.options.timers.clear(this.settleTimer);
      this.enqueue(this.splitter.flush());
    } else if (!finished && fresh !== '') {
      this.options.timers.clear(this.settleTimer);
      this.settleTimer = this.options.timers.after(SETTLE_MS, () => {
        this.enqueue(this.splitter.takeEnded());
      });
    }
    this.advance();
  }

  private enqueue(sentences: string[]): void {
    for (const text of sentences) {
      this.queue.push({ text, audio: undefined });
      this.options.onMilestone?.('sentence');
    }
    this.advance();
  }

  // Starts synthesis for the first sentences and plays the head once its audio is ready.
  private advance(): void {
    const round = this.round;
    for (const item of this.queue.slice(0, IN_FLIGHT)) {
      item.audio ??= this.options.synthesise(item.text, this.language).then(
        (url) => url,
        (error: unknown) => {
          if (round === this.round) {
            const ending = speakFailure(error);
            if (ending !== undefined) {
              this.options.onFail(ending);
            }
          }
          return undefined;
        },
      );
    }
    const head = this.queue[0];
    if (this.playing || head === undefined) {
      if (!this.playing && this.finished && this.flushed && this.queue.length === 0) {
        this.options.onDone();
      }
      return;
    }
    this.playing = true;
    void head.audio?.then((url) => {
      if (round !== this.round) {
        return;
      }
      if (url === undefined) {
        this.next();
        return;
      }
      this.options.onSaying(stripSpeech(head.text).trim());
      if (!this.spokeFirst) {
        this.spokeFirst = true;
        this.options.onMilestone?.('audio');
      }
      void this.options.play(url).then(() => {
        if (round === this.round) {
          this.options.onQuiet();
          this.next();
        }
      });
    });
  }

  private next(): void {
    this.queue.shift();
    this.playing = false;
    this.advance();
  }
}
