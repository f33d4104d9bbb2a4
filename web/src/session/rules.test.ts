import { describe, expect, it } from 'vitest';
import {
  codeCharacters,
  codeComplete,
  codeCountdownStart,
  emailAcceptable,
  formatCountdown,
  passwordAcceptable,
  passwordTooLong,
  utf8ByteLength,
} from './rules.ts';

describe('passwords', () => {
  it.each<[string, string, number, boolean, boolean]>([
    ['8 ASCII characters', 'abcdefgh', 8, false, true],
    ['7 ASCII characters', 'abcdefg', 7, false, false],
    ['72 ASCII characters', 'a'.repeat(72), 72, false, true],
    ['73 ASCII characters', 'a'.repeat(73), 73, true, false],
    ['8 emoji, 4 bytes each', '😀'.repeat(8), 32, false, true],
    ['19 emoji: 76 bytes in 38 characters', '😀'.repeat(19), 76, true, false],
    ['accented letters take 2 bytes', 'é'.repeat(36), 72, false, true],
    ['37 accented letters', 'é'.repeat(37), 74, true, false],
    ['3-byte characters', '€'.repeat(24), 72, false, true],
  ])('%s', (_case, password, bytes, tooLong, acceptable) => {
    expect(utf8ByteLength(password)).toBe(bytes);
    expect(passwordTooLong(password)).toBe(tooLong);
    expect(passwordAcceptable(password)).toBe(acceptable);
  });
});

describe('emailAcceptable', () => {
  it.each<[string, boolean]>([
    ['ada@korvi.app', true],
    ['  ada@korvi.app  ', true],
    ['a@b.c', true],
    ['ada@korvi', false],
    ['ada@.app', false],
    ['ada@korvi.', false],
    ['@korvi.app', false],
    ['ada@', false],
    ['ada@@korvi.app', false],
    ['a@b@korvi.app', false],
    ['ada lovelace@korvi.app', false],
    ['', false],
  ])('%j is %s', (email, acceptable) => {
    expect(emailAcceptable(email)).toBe(acceptable);
  });
});

describe('codes', () => {
  it('upper-cases pasted text and drops everything but letters and digits', () => {
    expect(codeCharacters('ab12-cd34')).toBe('AB12CD34');
    expect(codeCharacters(' x-y_z ü9')).toBe('XYZ9');
  });

  it.each<[string, boolean]>([
    ['AB12CD34', true],
    ['AB12CD3', false],
    ['AB12CD345', false],
    ['ab12cd34', false],
    ['AB12-D34', false],
  ])('%s complete: %s', (code, complete) => {
    expect(codeComplete(code)).toBe(complete);
  });

  it('starts the countdown 5 s early and never below 0', () => {
    expect(formatCountdown(codeCountdownStart(600))).toBe('9:55');
    expect(codeCountdownStart(3)).toBe(0);
    expect(formatCountdown(65)).toBe('1:05');
    expect(formatCountdown(0)).toBe('0:00');
  });
});
