import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeShell } from './testing.ts';
import { useTrayStatus, type TrayStatus } from './tray-status.ts';

describe('useTrayStatus', () => {
  it('sends each new value after clearing the old one, and idle when the screen goes away', async () => {
    const shell = installFakeShell('windows', {
      // Failures are ignored: the sequence carries on regardless.
      set_tray_status: (args) =>
        args.status === 'working' ? Promise.reject(new Error('no tray')) : null,
    });
    const { rerender, unmount } = renderHook(
      ({ status }) => {
        useTrayStatus(status);
      },
      { initialProps: { status: 'working' as TrayStatus } },
    );
    rerender({ status: 'working' });
    rerender({ status: 'needs-you' });
    rerender({ status: 'idle' });
    unmount();
    await Promise.resolve();

    expect(shell.calls.map((call) => [call.cmd, call.args.status])).toEqual([
      ['set_tray_status', 'working'],
      ['set_tray_status', 'idle'],
      ['set_tray_status', 'needs-you'],
      ['set_tray_status', 'idle'],
      ['set_tray_status', 'idle'],
      ['set_tray_status', 'idle'],
    ]);
  });
});
