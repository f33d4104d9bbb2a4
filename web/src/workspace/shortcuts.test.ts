import { describe, expect, it } from 'vitest';
import {
  isApplePlatform,
  matches,
  PALETTE_SHORTCUT,
  PAUSE_SHORTCUT,
  shortcutLabel,
  type KeyPress,
} from './shortcuts.ts';

const press = (over: Partial<KeyPress>): KeyPress => ({
  key: 'k',
  code: 'KeyK',
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  repeat: false,
  ...over,
});

describe('platform', () => {
  it.each([
    ['MacIntel', '', true],
    ['iPhone', '', true],
    ['iPad', '', true],
    ['Win32', 'Mozilla/5.0 (Macintosh; Intel Mac OS X)', false],
    ['', 'Mozilla/5.0 (iPod touch; CPU iPhone OS 17_0)', true],
    [undefined, 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', false],
    ['Linux x86_64', '', false],
  ])('%s / %s', (platform, agent, apple) => {
    expect(isApplePlatform(platform, agent)).toBe(apple);
  });
});

describe('matching', () => {
  it.each([
    ['Ctrl+K elsewhere', press({ ctrlKey: true }), false, true],
    ['Ctrl+K with Caps Lock', press({ ctrlKey: true, key: 'K' }), false, true],
    ['Ctrl+K on another layout, by key code', press({ ctrlKey: true, key: 'л' }), false, true],
    ['Cmd+K elsewhere', press({ metaKey: true }), false, false],
    ['Cmd+K on Apple', press({ metaKey: true }), true, true],
    ['Ctrl+K on Apple', press({ ctrlKey: true }), true, false],
    ['Ctrl+Alt+K', press({ ctrlKey: true, altKey: true }), false, false],
    ['Ctrl+Shift+K', press({ ctrlKey: true, shiftKey: true }), false, false],
    ['K alone', press({}), false, false],
    ['auto-repeat', press({ ctrlKey: true, repeat: true }), false, false],
    ['Ctrl+J', press({ ctrlKey: true, key: 'j', code: 'KeyJ' }), false, false],
  ])('palette: %s', (_name, event, apple, expected) => {
    expect(matches(event, PALETTE_SHORTCUT, apple)).toBe(expected);
  });

  it.each([
    ['Ctrl+Shift+P', press({ ctrlKey: true, shiftKey: true, key: 'P', code: 'KeyP' }), false, true],
    ['Ctrl+P', press({ ctrlKey: true, key: 'p', code: 'KeyP' }), false, false],
    [
      'Cmd+Shift+P on Apple',
      press({ metaKey: true, shiftKey: true, key: 'p', code: 'KeyP' }),
      true,
      true,
    ],
    [
      'held down',
      press({ ctrlKey: true, shiftKey: true, key: 'P', code: 'KeyP', repeat: true }),
      false,
      false,
    ],
  ])('pause: %s', (_name, event, apple, expected) => {
    expect(matches(event, PAUSE_SHORTCUT, apple)).toBe(expected);
  });
});

it('labels', () => {
  expect(shortcutLabel(PALETTE_SHORTCUT, false)).toBe('Ctrl+K');
  expect(shortcutLabel(PAUSE_SHORTCUT, false)).toBe('Ctrl+Shift+P');
  expect(shortcutLabel(PALETTE_SHORTCUT, true)).toBe('⌘K');
  expect(shortcutLabel(PAUSE_SHORTCUT, true)).toBe('⌘⇧P');
});
