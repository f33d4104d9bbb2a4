// The interface's short synthesised sounds, written down as data so the engine stays one loop.

/** The names of the single-oscillator tones. */
export type ToneName = 'click' | 'hover' | 'rise' | 'fall';

/** One oscillator through one gain stage, both ramping exponentially over the duration. */
export interface ToneShape {
  readonly startHz: number;
  readonly endHz: number;
  readonly seconds: number;
  readonly peak: number;
  readonly wave: OscillatorType;
}

/** Every tone's shape by name. */
export const TONES: Readonly<Record<ToneName, ToneShape>> = {
  click: { startHz: 1100, endHz: 520, seconds: 0.06, peak: 0.22, wave: 'triangle' },
  hover: { startHz: 1900, endHz: 1600, seconds: 0.03, peak: 0.07, wave: 'sine' },
  rise: { startHz: 380, endHz: 1250, seconds: 0.13, peak: 0.14, wave: 'sine' },
  fall: { startHz: 620, endHz: 55, seconds: 1.1, peak: 0.2, wave: 'sine' },
};

/** The chime: a rising major arpeggio of short triangle notes. */
export const CHIME = {
  notesHz: [523.25, 659.25, 783.99, 1046.5],
  /** Time between the starts of two notes. */
  stepSeconds: 0.09,
  noteSeconds: 0.52,
  attackSeconds: 0.015,
  peak: 0.16,
  wave: 'triangle',
} as const;

/** Exponential ramps cannot reach zero, so "silent" is this gain. */
export const SILENT_GAIN = 0.0001;

/** Oscillators run this much past their ramps so the tail is not cut with a click. */
export const STOP_AFTER_SECONDS = 0.01;
