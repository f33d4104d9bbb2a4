import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { ShellPlatform } from '../bridge.ts';
import { installFakeShell } from '../testing.ts';
import { DragStrip } from './DragStrip.tsx';
import { FloatingWindowControls } from './FloatingWindowControls.tsx';
import { WindowControls } from './WindowControls.tsx';

const flush = (): Promise<void> =>
  act(async () => {
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
  });

describe('WindowControls', () => {
  it('draws Minimize, Maximize and Close on a frameless window and runs the window commands', async () => {
    const shell = installFakeShell('windows', {
      'window.is_decorated': () => false,
      'window.is_maximized': () => false,
    });
    render(<WindowControls />);
    await flush();

    fireEvent.click(screen.getByRole('button', { name: 'Minimize' }));
    fireEvent.click(screen.getByRole('button', { name: 'Maximize' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(shell.commands().filter((cmd) => !cmd.startsWith('window.is_'))).toEqual([
      'window.minimize',
      'window.toggle_maximize',
      'window.close',
    ]);
  });

  it('turns Maximize into Restore and back as resizes change the maximized state', async () => {
    let maximized = false;
    installFakeShell('windows', { 'window.is_maximized': () => maximized });
    render(<WindowControls />);
    await flush();
    expect(screen.getByRole('button', { name: 'Maximize' })).toBeTruthy();

    maximized = true;
    fireEvent(window, new Event('resize'));
    await flush();
    expect(screen.getByRole('button', { name: 'Restore' })).toBeTruthy();

    maximized = false;
    fireEvent(window, new Event('resize'));
    await flush();
    expect(screen.getByRole('button', { name: 'Maximize' })).toBeTruthy();
  });

  it.each<[string, ShellPlatform | undefined, boolean]>([
    ['a plain browser', undefined, false],
    ['a decorated Windows window', 'windows', true],
    ['macOS', 'macos', true],
  ])('draws nothing in %s', async (_where, platform, decorated) => {
    if (platform !== undefined) {
      installFakeShell(platform, { 'window.is_decorated': () => decorated });
    }
    const { container } = render(
      <>
        <WindowControls />
        <FloatingWindowControls />
      </>,
    );
    await flush();
    expect(container.innerHTML).toBe('');
  });

  it('puts the floating set in its own corner box', async () => {
    installFakeShell('linux', { 'window.is_decorated': () => false });
    render(<FloatingWindowControls />);
    await flush();
    const close = screen.getByRole('button', { name: 'Close' });
    expect(close.closest('.korvi-floating-window-controls')).not.toBeNull();
  });
});

describe('DragStrip', () => {
  it('is a drag region hidden from assistive technology', () => {
    const { container } = render(<DragStrip />);
    const strip = container.firstElementChild;
    expect(strip?.hasAttribute('data-korvi-drag-region')).toBe(true);
    expect(strip?.getAttribute('aria-hidden')).toBe('true');
  });
});
