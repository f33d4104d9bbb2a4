// Synthesises the interface's tones with Web Audio. Nothing is created until the first sound,
// and every sound asks the switch first, so a silenced computer never opens an audio device.
import {
  CHIME,
  SILENT_GAIN,
  STOP_AFTER_SECONDS,
  TONES,
  type ToneName,
  type ToneShape,
} from './tones.ts';
import { readUiSounds } from './sound-switch.ts';

/** The part of an audio context the engine uses. */
export type SoundContext = Pick<
  AudioContext,
  'currentTime' | 'destination' | 'state' | 'createOscillator' | 'createGain' | 'resume'
>;

/** What the engine needs from its page. */
export interface SoundEngineOptions {
  /** Makes the audio context, or answers undefined when the page has no audio. */
  readonly makeContext: () => SoundContext | undefined;
  /** Whether sounds are on right now. */
  readonly enabled: () => boolean;
}

/** Plays the interface's sounds. */
export interface SoundEngine {
  /** Plays a single tone by name. */
  readonly tone: (name: ToneName) => void;
  /** Plays the four-note chime. */
  readonly chime: () => void;
}

/** Makes an engine; the page has one, behind {@link playTone} and {@link playChime}. */
export function createSoundEngine({ makeContext, enabled }: SoundEngineOptions): SoundEngine {
  let context: SoundContext | undefined;
  let unavailable = false;

  const ready = (): SoundContext | undefined => {
    if (!enabled() || unavailable) {
      return undefined;
    }
    try {
      context ??= makeContext();
    } catch {
      context = undefined;
    }
    if (context === undefined) {
      unavailable = true;
      return undefined;
    }
    // Browsers start contexts suspended until the person has touched the page.
    if (context.state === 'suspended') {
      context.resume().catch(() => undefined);
    }
    return context;
  };

  const voice = (ctx: SoundContext, wave: OscillatorType) => {
    const oscillator = ctx.createOscillator();
    const gain = ctx.createGain();
    oscillator.type = wave;
    oscillator.connect(gain);
    gain.connect(ctx.destination);
    return { oscillator, gain };
  };

  const sweep = (ctx: SoundContext, shape: ToneShape) => {
    const start = ctx.currentTime;
    const end = start + shape.seconds;
    const { oscillator, gain } = voice(ctx, shape.wave);
    oscillator.frequency.setValueAtTime(shape.startHz, start);
    oscillator.frequency.exponentialRampToValueAtTime(shape.endHz, end);
    gain.gain.setValueAtTime(shape.peak, start);
    gain.gain.exponentialRampToValueAtTime(SILENT_GAIN, end);
    oscillator.start(start);
    oscillator.stop(end + STOP_AFTER_SECONDS);
  };

  const notes = (ctx: SoundContext) => {
    const first = ctx.currentTime;
    CHIME.notesHz.forEach((hz, index) => {
      const start = first + index * CHIME.stepSeconds;
      const end = start + CHIME.noteSeconds;
      const { oscillator, gain } = voice(ctx, CHIME.wave);
      oscillator.frequency.setValueAtTime(hz, start);
      gain.gain.setValueAtTime(SILENT_GAIN, start);
      gain.gain.exponentialRampToValueAtTime(CHIME.peak, start + CHIME.attackSeconds);
      gain.gain.exponentialRampToValueAtTime(SILENT_GAIN, end);
      oscillator.start(start);
      oscillator.stop(end + STOP_AFTER_SECONDS);
    });
  };

  // A sound is decoration: a failing audio stack must never break the control that asked.
  const attempt = (play: (ctx: SoundContext) => void) => {
    const ctx = ready();
    if (ctx === undefined) {
      return;
    }
    try {
      play(ctx);
    } catch {
      // Nothing to do: the sound is simply not heard.
    }
  };

  return {
    tone: (name) => {
      attempt((ctx) => {
        sweep(ctx, TONES[name]);
      });
    },
    chime: () => {
      attempt(notes);
    },
  };
}

function pageAudioContext(): SoundContext | undefined {
  if (typeof window === 'undefined') {
    return undefined;
  }
  const legacy = (window as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  const Constructor = (window.AudioContext as typeof AudioContext | undefined) ?? legacy;
  return Constructor === undefined ? undefined : new Constructor();
}

const pageEngine = createSoundEngine({
  makeContext: pageAudioContext,
  enabled: () => readUiSounds(),
});

/** Plays a tone by name when sounds are on. */
export function playTone(name: ToneName): void {
  pageEngine.tone(name);
}

/** Plays the chime when sounds are on. */
export function playChime(): void {
  pageEngine.chime();
}
