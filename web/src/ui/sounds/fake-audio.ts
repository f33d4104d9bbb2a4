// A stand-in audio context for tests that records every scheduled change as a line of text.
import type { SoundContext } from './engine.ts';

/** One oscillator and the gain stage it feeds, as the fake saw them scheduled. */
export interface RecordedVoice {
  readonly wave: string;
  readonly frequency: readonly string[];
  readonly gain: readonly string[];
  readonly started: readonly number[];
  readonly stopped: readonly number[];
  /** Whether the gain stage reaches the speakers. */
  readonly connectedToOutput: boolean;
}

/** A fake context and what was played through it. */
export interface FakeAudio {
  readonly context: SoundContext;
  /** Every oscillator made so far, in order. */
  readonly voices: () => RecordedVoice[];
  readonly resumed: () => number;
}

interface GainStage {
  readonly log: string[];
  toOutput: boolean;
}

interface Oscillator {
  wave: string;
  readonly frequency: string[];
  readonly started: number[];
  readonly stopped: number[];
  stage?: GainStage;
}

function param(log: string[]) {
  return {
    setValueAtTime: (value: number, at: number) => {
      log.push(`set ${value} @${at.toFixed(3)}`);
    },
    exponentialRampToValueAtTime: (value: number, at: number) => {
      log.push(`exp ${value} @${at.toFixed(3)}`);
    },
  };
}

/** Makes a fake context whose clock reads `now` and whose state starts as given. */
export function fakeAudio(now = 2, state: AudioContextState = 'running'): FakeAudio {
  const oscillators: Oscillator[] = [];
  let resumed = 0;
  const destination = {};
  const context = {
    currentTime: now,
    state,
    destination,
    resume: () => {
      resumed += 1;
      return Promise.resolve();
    },
    createGain: () => {
      const stage: GainStage = { log: [], toOutput: false };
      return {
        stage,
        gain: param(stage.log),
        connect: (target: unknown) => {
          stage.toOutput = target === destination;
        },
      };
    },
    createOscillator: () => {
      const oscillator: Oscillator = { wave: 'sine', frequency: [], started: [], stopped: [] };
      oscillators.push(oscillator);
      return {
        set type(wave: string) {
          oscillator.wave = wave;
        },
        frequency: param(oscillator.frequency),
        connect: (target: { stage: GainStage }) => {
          oscillator.stage = target.stage;
        },
        start: (at: number) => oscillator.started.push(at),
        stop: (at: number) => oscillator.stopped.push(at),
      };
    },
  };
  return {
    context: context as unknown as SoundContext,
    voices: () =>
      oscillators.map(({ stage, ...oscillator }) => ({
        ...oscillator,
        gain: stage?.log ?? [],
        connectedToOutput: stage?.toOutput ?? false,
      })),
    resumed: () => resumed,
  };
}
