import { describe, expect, it } from 'vitest';
import type { ShellPlatform } from '../bridge.ts';
import { installFakeShell } from '../testing.ts';
import { decideTitleBarMode, type TitleBarMode } from './title-bar-mode.ts';
import { createTitleBarModeStore } from './title-bar-mode-store.ts';

describe('decideTitleBarMode', () => {
  it.each<[ShellPlatform | undefined, boolean | undefined, TitleBarMode]>([
    [undefined, undefined, 'none'],
    [undefined, false, 'none'],
    ['macos', undefined, 'mac'],
    ['windows', undefined, 'custom'],
    ['linux', undefined, 'custom'],
    ['macos', true, 'mac'],
    ['windows', true, 'none'],
    ['linux', true, 'none'],
    ['macos', false, 'custom'],
    ['windows', false, 'custom'],
    ['linux', false, 'custom'],
  ])('platform %s, decorated %s: %s', (platform, decorated, mode) => {
    expect(decideTitleBarMode(platform, decorated)).toBe(mode);
  });
});

describe('createTitleBarModeStore', () => {
  const settle = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

  it('decides at once and again when the shell says the window is decorated', async () => {
    installFakeShell('windows', { 'window.is_decorated': () => true });
    const store = createTitleBarModeStore();
    let notified = 0;
    store.subscribe(() => (notified += 1));
    expect(store.getSnapshot()).toBe('custom');
    await settle();
    expect(store.getSnapshot()).toBe('none');
    expect(notified).toBe(1);
  });

  it.each<[string, () => unknown]>([
    ['fails', () => Promise.reject(new Error('no window'))],
    ['answers something else', () => 'yes'],
  ])('keeps the first decision when the question %s', async (_what, handler) => {
    installFakeShell('macos', { 'window.is_decorated': handler });
    const store = createTitleBarModeStore();
    await settle();
    expect(store.getSnapshot()).toBe('mac');
  });

  it('asks the shell nothing in a plain browser', () => {
    expect(createTitleBarModeStore().getSnapshot()).toBe('none');
  });
});
