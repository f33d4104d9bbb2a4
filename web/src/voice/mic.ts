// The microphone's audio reduced to what the speech-to-text socket takes: 16 kHz, signed 16-bit,
// in chunks of 100 ms. The audio worklet runs this on every block the browser hands it.

/** Samples per second the recogniser expects. */
export const TARGET_RATE = 16_000;
/** Samples per chunk: 100 ms. */
export const CHUNK_SAMPLES = 1600;

/** One sample in −1…1 as a signed 16-bit value; louder input is clamped. */
export function toInt16(sample: number): number {
  const clamped = Math.max(-1, Math.min(1, sample));
  return Math.trunc(clamped < 0 ? clamped * 32768 : clamped * 32767);
}

/**
 * Averages the input samples that fall into each 16 kHz output sample and hands out full chunks.
 * Positions are counted from the start of the stream, so rates that do not divide evenly (44.1
 * kHz) neither drift nor drop samples between blocks.
 */
export class MicReducer {
  private readonly ratio: number;
  private consumed = 0;
  private produced = 0;
  private sum = 0;
  private count = 0;
  private chunk = new Int16Array(CHUNK_SAMPLES);
  private filled = 0;

  constructor(inputRate: number) {
    this.ratio = inputRate / TARGET_RATE;
  }

  /** Takes one block of mono input and returns the chunks it completed. */
  push(block: Float32Array): Int16Array[] {
    const out: Int16Array[] = [];
    for (const sample of block) {
      // The output sample this input sample belongs to.
      const index = Math.floor(this.consumed / this.ratio);
      if (index > this.produced && this.count > 0) {
        this.emit(out);
      }
      this.sum += sample;
      this.count += 1;
      this.consumed += 1;
    }
    return out;
  }

  private emit(out: Int16Array[]): void {
    this.chunk[this.filled] = toInt16(this.sum / this.count);
    this.filled += 1;
    this.produced += 1;
    this.sum = 0;
    this.count = 0;
    if (this.filled === CHUNK_SAMPLES) {
      out.push(this.chunk);
      this.chunk = new Int16Array(CHUNK_SAMPLES);
      this.filled = 0;
    }
  }
}

/** Whether the platform cancels echo: every one but desktop Linux (Android counts as working). */
export function echoCancels(userAgent: string): boolean {
  return !userAgent.includes('Linux') || userAgent.includes('Android');
}
