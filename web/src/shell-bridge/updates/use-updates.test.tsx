import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, type FakeShell } from '../testing.ts';
import { UpdatesRoot } from './UpdatesRoot.tsx';
import { CHECK_INTERVAL_MS } from './updater-commands.ts';

/** Lets pending promises and the renders they cause settle. */
async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i += 1) {
      await Promise.resolve();
    }
  });
}

function card() {
  return screen.queryByRole('status');
}

describe('UpdatesRoot', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('in a plain browser asks nothing and shows nothing', async () => {
    render(<UpdatesRoot />);
    await settle();
    expect(card()).toBeNull();
  });

  it('confirms the running bundle first, then checks the application, then the bundle', async () => {
    const shell = installFakeShell('linux', { ota_fetch: () => '0.12.3' });
    render(<UpdatesRoot />);
    await settle();
    // The displayed version's own questions (ota_status, app.info) interleave; leave them out.
    const updateCalls = shell
      .commands()
      .filter((cmd) => cmd !== 'ota_status' && cmd !== 'app.info');
    expect(updateCalls).toEqual(['ota_confirm', 'updater.check', 'ota_fetch']);
    expect(screen.getByRole('heading').textContent).toBe('Korvi 0.12.3 is ready');
    expect(screen.getByRole('button', { name: 'Reload now' })).toBeTruthy();
  });

  it('offers the application update over the bundle and never fetches a bundle then', async () => {
    const shell = installFakeShell('linux', {
      'updater.check': () => ({
        version: '0.13.0',
        notes: '',
        pub_date: '',
        current_version: '0.12.0',
      }),
      'app.info': () => ({ version: '0.12.0' }),
    });
    render(<UpdatesRoot />);
    await settle();
    expect(shell.commands()).not.toContain('ota_fetch');
    expect(card()?.textContent).toContain("You're on 0.12.0. Restart to update.");
    expect(screen.getByRole('button', { name: 'Restart to update' })).toBeTruthy();
  });

  it('treats failed checks as nothing new and checks again after six hours', async () => {
    let fetches = 0;
    installFakeShell('linux', {
      'updater.check': () => Promise.reject(new Error('offline')),
      ota_fetch: () => {
        fetches += 1;
        return fetches === 1
          ? Promise.reject(new Error('https://x answered 404 Not Found'))
          : '0.12.4';
      },
    });
    render(<UpdatesRoot />);
    await settle();
    expect(card()).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    });
    await settle();
    expect(screen.getByRole('heading').textContent).toBe('Korvi 0.12.4 is ready');
  });

  it('"Later" hides the card until the next check shows it again', async () => {
    installFakeShell('linux', { ota_fetch: () => '0.12.3' });
    render(<UpdatesRoot />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(card()).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    });
    await settle();
    expect(card()).not.toBeNull();
  });

  it('"Reload now" applies the staged bundle and reloads only when it went live', async () => {
    const reload = vi.fn();
    vi.stubGlobal('location', { reload });
    const shell = installFakeShell('linux', { ota_fetch: () => '0.12.3', ota_apply: () => false });
    render(<UpdatesRoot />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Reload now' }));
    await settle();
    expect(reload).not.toHaveBeenCalled();
    shell.handle('ota_apply', () => true);
    fireEvent.click(screen.getByRole('button', { name: 'Reload now' }));
    await settle();
    expect(reload).toHaveBeenCalledTimes(1);
    vi.unstubAllGlobals();
  });

  it('follows the download with a pulsing bar, then installs and restarts', async () => {
    let finish: (value: unknown) => void = () => undefined;
    const shell: FakeShell = installFakeShell('linux', {
      'updater.check': () => ({ version: '0.13.0' }),
      'updater.download_and_install': () =>
        new Promise((resolve) => {
          finish = resolve;
        }),
    });
    render(<UpdatesRoot />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Restart to update' }));
    await settle();
    expect(screen.getByRole('heading').textContent).toBe('Updating to Korvi 0.13.0');
    expect(screen.queryByRole('button', { name: 'Later' })).toBeNull();
    act(() => {
      shell.emit('updater://progress', { event: 'Started', content_length: 0 });
      shell.emit('updater://progress', { event: 'Progress', chunk_length: 12_897_485 });
    });
    expect(screen.getByRole('progressbar', { name: 'Downloading update' })).toBeTruthy();
    expect(card()?.textContent).toContain('12.3 MB');
    act(() => {
      shell.emit('updater://progress', { event: 'Finished' });
    });
    expect(screen.getByRole('progressbar', { name: 'Installing update' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Installing…' })).toHaveProperty('disabled', true);
    finish(null);
    await settle();
    expect(screen.getByRole('heading').textContent).toBe('Korvi 0.13.0 is installed');
    expect(shell.commands()).toContain('process.restart');
  });

  it('shows a measured bar and, on failure, "Try again"', async () => {
    let fail: (reason: unknown) => void = () => undefined;
    const shell = installFakeShell('linux', {
      'updater.check': () => ({ version: '0.13.0' }),
      'updater.download_and_install': () =>
        new Promise((_resolve, reject) => {
          fail = reject;
        }),
    });
    render(<UpdatesRoot />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Restart to update' }));
    await settle();
    act(() => {
      shell.emit('updater://progress', { event: 'Started', content_length: 20_971_520 });
      shell.emit('updater://progress', { event: 'Progress', chunk_length: 5_242_880 });
    });
    expect(card()?.textContent).toContain('25%');
    expect(card()?.textContent).toContain('5.0 MB of 20.0 MB');
    fail(new Error('signature'));
    await settle();
    expect(card()?.textContent).toContain("The update didn't install.");
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });

  it("shows the shell's sentence when the program's folder cannot be written", async () => {
    const folder =
      "Korvi can't update itself because this account can't write to its folder /opt/korvi. " +
      'Download the new version from the releases page.';
    installFakeShell('linux', {
      'updater.check': () => ({ version: '0.13.0' }),
      'updater.download_and_install': () => Promise.reject(new Error(folder)),
    });
    render(<UpdatesRoot />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Restart to update' }));
    await settle();
    expect(card()?.textContent).toContain(folder);
    expect(card()?.textContent).not.toContain("The update didn't install.");
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });
});
