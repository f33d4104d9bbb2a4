import { afterEach, describe, expect, it, vi } from 'vitest';
import { nextSpeed, objectUrlOf } from './player.ts';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('speech playback', () => {
  it('cycles the speed 1 → 1.25 → 1.5 → 1', () => {
    expect([nextSpeed(1), nextSpeed(1.25), nextSpeed(1.5)]).toEqual([1.25, 1.5, 1]);
  });

  it('turns base64 speech into a Blob of the same bytes and type', async () => {
    const made: Blob[] = [];
    vi.stubGlobal('URL', {
      createObjectURL: (blob: Blob) => {
        made.push(blob);
        return 'blob:x';
      },
    });
    const bytes = [0x52, 0x49, 0x46, 0x46, 0x00, 0xff, 0x80];
    const url = objectUrlOf(`data:audio/wav;base64,${btoa(String.fromCharCode(...bytes))}`);
    expect(url).toBe('blob:x');
    expect(made[0]?.type).toBe('audio/wav');
    expect([...new Uint8Array(await (made[0] ?? new Blob()).arrayBuffer())]).toEqual(bytes);
  });
});
