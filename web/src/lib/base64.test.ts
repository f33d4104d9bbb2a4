import { describe, expect, it } from 'vitest';
import { decodeBase64, encodeBase64 } from './base64.ts';

describe('base64', () => {
  it.each([
    ['', ''],
    ['K', 'Sw=='],
    ['Ko', 'S28='],
    ['Korvi', 'S29ydmk='],
  ])('encodes %j as %j', (plain, encoded) => {
    expect(encodeBase64(new TextEncoder().encode(plain))).toBe(encoded);
  });

  it.each([
    ['every byte value', 256],
    ['more than one encoding chunk', 40_000],
  ])('round-trips %s', (_what, length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 7) % 256);
    expect(decodeBase64(encodeBase64(bytes))).toEqual(bytes);
  });

  it('refuses text that is not base64', () => {
    expect(() => decodeBase64('not base64!')).toThrow();
  });
});
