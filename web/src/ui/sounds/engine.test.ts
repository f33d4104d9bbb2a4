import { describe, expect, it, vi } from 'vitest';
import { createSoundEngine } from './engine.ts';
import { fakeAudio } from './fake-audio.ts';
import type { ToneName } from './tones.ts';

describe('sound engine tones', () => {
  // Clock at 2 s: every ramp ends at 2 + duration and the oscillator stops 10 ms later.
  it.each<[ToneName, string, number, number, number, number, number]>([
    ['click', 'triangle', 1100, 520, 0.06, 0.22, 2.07],
    ['hover', 'sine', 1900, 1600, 0.03, 0.07, 2.04],
    ['rise', 'sine', 380, 1250, 0.13, 0.14, 2.14],
    ['fall', 'sine', 620, 55, 1.1, 0.2, 3.11],
  ])(
    '%s: %s from %d Hz to %d Hz over %d s at peak %d',
    (name, wave, from, to, seconds, peak, stop) => {
      const audio = fakeAudio(2);
      createSoundEngine({ makeContext: () => audio.context, enabled: () => true }).tone(name);
      const end = (2 + seconds).toFixed(3);
      expect(audio.voices()).toEqual([
        {
          wave,
          frequency: [`set ${from} @2.000`, `exp ${to} @${end}`],
          gain: [`set ${peak} @2.000`, `exp 0.0001 @${end}`],
          started: [2],
          stopped: [expect.closeTo(stop, 9)],
          connectedToOutput: true,
        },
      ]);
    },
  );

  it('plays the chime as four triangle notes 90 ms apart with a 15 ms attack', () => {
    const audio = fakeAudio(1);
    createSoundEngine({ makeContext: () => audio.context, enabled: () => true }).chime();
    expect(audio.voices().map((v) => [v.wave, v.frequency, v.gain, v.connectedToOutput])).toEqual(
      [523.25, 659.25, 783.99, 1046.5].map((hz, i) => {
        const start = 1 + i * 0.09;
        return [
          'triangle',
          [`set ${hz} @${start.toFixed(3)}`],
          [
            `set 0.0001 @${start.toFixed(3)}`,
            `exp 0.16 @${(start + 0.015).toFixed(3)}`,
            `exp 0.0001 @${(start + 0.52).toFixed(3)}`,
          ],
          true,
        ];
      }),
    );
    expect(audio.voices().map((v) => v.started[0])).toEqual([
      1,
      expect.closeTo(1.09, 9),
      expect.closeTo(1.18, 9),
      expect.closeTo(1.27, 9),
    ]);
  });
});

describe('sound engine lifecycle', () => {
  it('makes no context and plays nothing while switched off, not even the chime', () => {
    const makeContext = vi.fn(() => fakeAudio().context);
    const engine = createSoundEngine({ makeContext, enabled: () => false });
    engine.tone('click');
    engine.chime();
    expect(makeContext).not.toHaveBeenCalled();
  });

  it('makes the context on first use only, and follows the switch on each sound', () => {
    const audio = fakeAudio();
    const makeContext = vi.fn(() => audio.context);
    let on = true;
    const engine = createSoundEngine({ makeContext, enabled: () => on });
    engine.tone('click');
    on = false;
    engine.chime();
    on = true;
    engine.tone('hover');
    expect(makeContext).toHaveBeenCalledTimes(1);
    expect(audio.voices().map((v) => v.wave)).toEqual(['triangle', 'sine']);
  });

  it('resumes a suspended context before playing', () => {
    const audio = fakeAudio(0, 'suspended');
    createSoundEngine({ makeContext: () => audio.context, enabled: () => true }).tone('rise');
    expect(audio.resumed()).toBe(1);
    expect(audio.voices()).toHaveLength(1);
  });

  it('stays silent without audio support or when the audio stack throws', () => {
    const missing = vi.fn(() => undefined);
    const engine = createSoundEngine({ makeContext: missing, enabled: () => true });
    engine.tone('click');
    engine.chime();
    expect(missing).toHaveBeenCalledTimes(1);

    const broken = createSoundEngine({
      makeContext: () => {
        throw new Error('no device');
      },
      enabled: () => true,
    });
    expect(() => {
      broken.tone('fall');
    }).not.toThrow();
  });
});
