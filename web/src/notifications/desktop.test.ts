import { afterEach, describe, expect, it, vi } from 'vitest';
import { resetDesktopPermissionForTests, showDesktopNotification } from './desktop.ts';

// eslint-disable-next-line @typescript-eslint/no-extraneous-class -- stands in for the browser's class
class FakeNotification {
  static permission: NotificationPermission = 'default';
  static requestPermission = vi.fn(() => Promise.resolve<NotificationPermission>('denied'));
  static shown: { title: string; body?: string }[] = [];
  constructor(title: string, options?: { body?: string }) {
    FakeNotification.shown.push({ title, ...options });
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  resetDesktopPermissionForTests();
});

describe('desktop notifications in a browser', () => {
  it('asks once per page load: a refusal is not asked again', async () => {
    vi.stubGlobal('Notification', FakeNotification);
    await showDesktopNotification('Nova needs a yes', 'Send the summary');
    await showDesktopNotification('Nova got stuck', '');
    expect(FakeNotification.requestPermission).toHaveBeenCalledTimes(1);
    expect(FakeNotification.shown).toEqual([]);
  });

  it('shows title and body when granted', async () => {
    FakeNotification.permission = 'granted';
    vi.stubGlobal('Notification', FakeNotification);
    await showDesktopNotification('Nova needs a yes', 'Send the summary');
    expect(FakeNotification.shown).toEqual([
      { title: 'Nova needs a yes', body: 'Send the summary' },
    ]);
  });
});
