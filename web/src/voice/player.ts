// Plays synthesised speech one sentence at a time, at the chosen speed with the pitch kept.

/** The speeds the speed button cycles through. */
export const SPEEDS = [1, 1.25, 1.5] as const;
/** A speed of the voice. */
export type Speed = (typeof SPEEDS)[number];

/** The speed after `speed` in the cycle. */
export function nextSpeed(speed: Speed): Speed {
  return SPEEDS[(SPEEDS.indexOf(speed) + 1) % SPEEDS.length] ?? 1;
}

/**
 * The speech of a data address as an object address. The page's content policy plays media only
 * from its own origin and object addresses, so the service's base64 audio is played from a Blob.
 */
export function objectUrlOf(dataUrl: string): string {
  const match = /^data:([^;,]*)(;base64)?,(.*)$/s.exec(dataUrl);
  if (match === null) {
    return dataUrl;
  }
  const [, type = '', base64, body = ''] = match;
  const text = base64 === undefined ? decodeURIComponent(body) : atob(body);
  const bytes = Uint8Array.from(text, (char) => char.charCodeAt(0));
  return URL.createObjectURL(new Blob([bytes], { type }));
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
      const source = objectUrlOf(url);
      const audio = new Audio(source);
      audio.preservesPitch = true;
      audio.playbackRate = this.rate;
      let done = false;
      const end = (): void => {
        if (done) {
          return;
        }
        done = true;
        if (this.audio === audio) {
          this.audio = undefined;
          this.ended = undefined;
        }
        if (source !== url) {
          URL.revokeObjectURL(source);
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
