import { describe, expect, it } from 'vitest';

import { refusalOf, sizeText } from './limits.ts';

describe('sizeText', () => {
  it.each([
    [0, '0 bytes'],
    [1023, '1023 bytes'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [1024 * 1024, '1 MB'],
    [1.5 * 1024 * 1024, '1.5 MB'],
    [26_214_400, '25 MB'],
    [26_214_401, '25 MB'],
    [1024 ** 3, '1 GB'],
    [2.25 * 1024 ** 3, '2.3 GB'],
  ])('%d bytes reads as %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe('refusalOf', () => {
  it.each([
    ['a fitting file', { name: 'a.txt', size: 5 }, 0, null],
    ['the largest file', { name: 'max.bin', size: 26_214_400 }, 9, null],
    ['an eleventh file', { name: 'a.txt', size: 5 }, 10, 'A message can carry up to 10 files.'],
    ['an empty file', { name: 'empty.txt', size: 0 }, 0, 'empty.txt is empty.'],
    [
      'one byte over',
      { name: 'big.bin', size: 26_214_401 },
      0,
      'big.bin is 25 MB; files can be up to 25 MB.',
    ],
    [
      'the count before the size',
      { name: 'empty.txt', size: 0 },
      10,
      'A message can carry up to 10 files.',
    ],
  ])('%s', (_label, file, counted, sentence) => {
    expect(refusalOf(file, counted)).toBe(sentence);
  });
});
