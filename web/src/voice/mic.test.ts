import { describe, expect, it } from 'vitest';
import { CHUNK_SAMPLES, MicReducer, toInt16 } from './mic.ts';

describe('microphone reduction', () => {
  it.each([
    [0, 0],
    [1, 32767],
    [-1, -32768],
    [2.5, 32767],
    [-7, -32768],
    [0.5, 16383],
    [-0.5, -16384],
  ])('writes %d as %d', (sample, value) => {
    expect(toInt16(sample)).toBe(value);
  });

  it('averages 48 kHz in threes into 1600-sample chunks across blocks', () => {
    const reducer = new MicReducer(48_000);
    // Each group of three averages to 0.5 (0.25, 0.5, 0.75); 128-sample blocks split groups.
    const stream = Float32Array.from({ length: 3 * 1600 * 2 + 3 }, (_, i) => 0.25 * ((i % 3) + 1));
    const chunks: Int16Array[] = [];
    for (let at = 0; at < stream.length; at += 128) {
      chunks.push(...reducer.push(stream.subarray(at, at + 128)));
    }
    expect(chunks).toHaveLength(2);
    expect(chunks.every((c) => c.length === CHUNK_SAMPLES)).toBe(true);
    expect(new Set(chunks.flatMap((c) => Array.from(c)))).toEqual(new Set([toInt16(0.5)]));
  });

  it('keeps 44.1 kHz in step: a second of input is a second of output', () => {
    const reducer = new MicReducer(44_100);
    let samples = 0;
    for (let block = 0; block < 44_100 / 147; block += 1) {
      samples += reducer.push(new Float32Array(147).fill(-0.25)).length * CHUNK_SAMPLES;
    }
    // 16,000 samples, of which the last is still open: nine full chunks and most of a tenth.
    expect(samples).toBe(9 * CHUNK_SAMPLES);
    samples += reducer.push(new Float32Array(3)).length * CHUNK_SAMPLES;
    expect(samples).toBe(10 * CHUNK_SAMPLES);
  });

  it('passes 16 kHz through one to one', () => {
    const reducer = new MicReducer(16_000);
    const ramp = Float32Array.from({ length: CHUNK_SAMPLES + 1 }, (_, i) => i / CHUNK_SAMPLES);
    const [chunk] = reducer.push(ramp);
    expect(chunk?.[0]).toBe(0);
    expect(chunk?.[800]).toBe(toInt16(0.5));
    expect(chunk?.[1599]).toBe(toInt16(1599 / 1600));
  });
});
