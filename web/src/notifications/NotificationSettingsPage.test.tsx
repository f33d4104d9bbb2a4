import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { NETWORK_MESSAGE, networkError } from '../lib/api/errors.ts';
import type { WireSettings } from '../lib/api/me.ts';
import { pageCache } from '../state/cache.ts';
import NotificationSettingsPage, { type SettingsApi } from './NotificationSettingsPage.tsx';
import { UI_SOUNDS_KEY } from '../ui/sounds/sound-switch.ts';

vi.mock('../ui/sounds/engine.ts', () => ({ playTone: vi.fn(), playChime: vi.fn() }));
const { playTone } = await import('../ui/sounds/engine.ts');

// Settings calls the test settles by hand, one promise per call.
function fakeApi(initial: WireSettings) {
  const saves: {
    body: Record<string, unknown>;
    resolve: (s: WireSettings) => void;
    reject: (e: unknown) => void;
  }[] = [];
  const api: SettingsApi = {
    settings: () => Promise.resolve(initial),
    updateSettings: (body) =>
      new Promise<WireSettings>((resolve, reject) => {
        saves.push({ body: { ...body }, resolve, reject });
      }),
  };
  return { api, saves };
}

const switchNamed = (name: string) => screen.getByRole('switch', { name });
const isOn = (name: string) => switchNamed(name).getAttribute('aria-checked') === 'true';

async function shown(initial: WireSettings) {
  const fake = fakeApi(initial);
  render(<NotificationSettingsPage userId="u1" api={fake.api} />);
  expect(screen.getByText('Loading notifications…')).toBeDefined();
  await screen.findByRole('switch', { name: 'Weekly report' });
  return fake;
}

describe('NotificationSettingsPage', () => {
  afterEach(() => {
    pageCache.clear();
    localStorage.clear();
  });

  it('shows every kind on unless stored false', async () => {
    await shown({ notifications: { failures: false, daily: true } });
    expect(
      [
        'When a bot needs a yes',
        'When a bot gets stuck',
        'When a bot answers while Korvi is closed',
        "Chief's daily summary",
        'Weekly report',
      ].map(isOn),
    ).toEqual([true, false, true, true, true]);
  });

  it('saves the whole map at once and takes the answer as the settings', async () => {
    const { saves } = await shown({ notifications: { weekly: false } });
    fireEvent.click(switchNamed('When a bot needs a yes'));
    expect(isOn('When a bot needs a yes')).toBe(false);
    expect(saves.map((s) => s.body)).toEqual([
      { notifications: { weekly: false, approvals: false } },
    ]);
    // The service's answer wins, even where it differs from what was sent.
    await act(async () => {
      saves[0]?.resolve({ notifications: { approvals: false, weekly: true } });
      await Promise.resolve();
    });
    expect(isOn('Weekly report')).toBe(true);
    expect(isOn('When a bot needs a yes')).toBe(false);
  });

  it('rolls back with the error sentence on failure and clears it at the next change', async () => {
    const { saves } = await shown({ notifications: {} });
    fireEvent.click(switchNamed('When a bot needs a yes'));
    await act(async () => {
      saves[0]?.reject(networkError());
      await Promise.resolve();
    });
    expect(isOn('When a bot needs a yes')).toBe(true);
    expect(screen.getByRole('alert').textContent).toBe(NETWORK_MESSAGE);

    fireEvent.click(switchNamed('Weekly report'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(saves[1]?.body).toEqual({ notifications: { weekly: false } });
  });

  it('keeps the sound switch in local storage and ticks when it turns on', async () => {
    await shown({ notifications: {} });
    expect(isOn('Sounds')).toBe(true);
    fireEvent.click(switchNamed('Sounds'));
    expect(localStorage.getItem(UI_SOUNDS_KEY)).toBe('off');
    expect(isOn('Sounds')).toBe(false);
    expect(playTone).not.toHaveBeenCalled();
    fireEvent.click(switchNamed('Sounds'));
    expect(localStorage.getItem(UI_SOUNDS_KEY)).toBe('on');
    expect(playTone).toHaveBeenCalledWith('click');
    expect(
      screen.getByText(
        'A tick when you click, a softer one when you point at something. This computer only.',
      ),
    ).toBeDefined();
  });
});
