// Plays synthesised speech one sentence at a time, at the chosen speed with the pitch kept.

/** The speeds the speed button cycles through. */
export const SPEEDS = [1, 1.25, 1.5] as const;
/** A speed of the voice. */
export type Speed = (typeof SPEEDS)[number];

/** The speed after `speed` in the cycle. */
export function nextSpeed(speed: Speed): Speed {
  return SPEEDS[(SPEEDS.indexOf(speed) + 1) % SPEEDS.length] ?? 1;
}

/** One audio element at a time; a new sentence or `silence` stops the one before. */
export class SpeechPlayer {
  private audio: HTMLAudioElement | undefined;
  private ended: (() => void) | undefined;
  private rate: Speed = 1;

  /** Plays an address; resolves once it ended, failed or was stopped. */
  play(url: string): Promise<void> {
    this.silence();
    return new Promise((resolve) => {
      const audio = new Audio(url);
      audio.preservesPitch = true;
      audio.playbackRate = this.rate;
      const end = (): void => {
        if (this.audio === audio) {
          this.audio = undefined;
          this.ended = undefined;
        }
        resolve();
      };
      this.audio = audio;
      this.ended = end;
      audio.onended = end;
      audio.onerror = end;
      audio.play().catch(end);
    });
  }

  /** Stops what is playing. */
  silence(): void {
    const { audio, ended } = this;
    this.audio = undefined;
    this.ended = undefined;
    audio?.pause();
    ended?.();
  }

  /** Sets the speed, for what plays now and after. */
  setRate(rate: Speed): void {
    this.rate = rate;
    if (this.audio !== undefined) {
      this.audio.playbackRate = rate;
    }
  }
}
