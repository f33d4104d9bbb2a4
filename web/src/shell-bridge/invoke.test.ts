import { describe, expect, it } from 'vitest';
import { errorText, invoke, listen } from './invoke.ts';
import type { KorviBridge } from './bridge.ts';
import { installFakeShell } from './testing.ts';

describe('errorText', () => {
  it.each<[string, unknown, string]>([
    ['an Error', new Error('Not a link: x'), 'Not a link: x'],
    ['a TypeError', new TypeError('boom'), 'boom'],
    ['a string', 'tray icon is gone', 'tray icon is gone'],
    ['an object with a message', { message: 'from a plain object' }, 'from a plain object'],
    ['an object with a non-text message', { message: 42 }, 'Unknown error'],
    ['an Error without a message', new Error(''), 'Unknown error'],
    ['an empty string', '', 'Unknown error'],
    ['a number', 7, '7'],
    ['null', null, 'Unknown error'],
    ['undefined', undefined, 'Unknown error'],
  ])('takes the text from %s', (_what, reason, expected) => {
    expect(errorText(reason)).toBe(expected);
  });
});

describe('invoke', () => {
  it('passes the command and arguments, with an empty object by default, and returns the answer', async () => {
    const shell = installFakeShell('linux', {
      ota_status: () => ({ enabled: true, active: null, staged: null }),
    });
    await expect(invoke('ota_status')).resolves.toEqual({
      enabled: true,
      active: null,
      staged: null,
    });
    await invoke('open_external', { url: 'https://korvi.app' });
    expect(shell.calls).toEqual([
      { cmd: 'ota_status', args: {} },
      { cmd: 'open_external', args: { url: 'https://korvi.app' } },
    ]);
  });

  const refusal = "Links starting with ftp: can't be opened";
  it.each<[string, KorviBridge['invoke']]>([
    ['rejects with an Error', () => Promise.reject(new Error(refusal))],
    [
      'throws synchronously',
      () => {
        throw new Error(refusal);
      },
    ],
    // Bridges are outside code; a bare string is what some of them reject with.
    // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
    ['rejects with a bare string', () => Promise.reject(refusal)],
  ])('fails with the plain text when the bridge %s', async (_how, bridgeInvoke) => {
    window.__KORVI__ = { platform: 'windows', invoke: bridgeInvoke, listen: () => () => undefined };
    await expect(invoke('open_external', { url: 'ftp://x' })).rejects.toBe(refusal);
  });

  it('fails with a text in a plain browser', async () => {
    await expect(invoke('ota_status')).rejects.toBe('The desktop shell is not available');
  });
});

describe('listen', () => {
  it('delivers events until unlistened, and is a no-op in a plain browser', () => {
    const unlisten = listen('deep-link://new-url', () => undefined);
    expect(() => {
      unlisten();
    }).not.toThrow();

    const shell = installFakeShell();
    const heard: unknown[] = [];
    const stop = listen('deep-link://new-url', (payload) => heard.push(payload));
    shell.emit('deep-link://new-url', ['korvi://billing']);
    stop();
    shell.emit('deep-link://new-url', ['korvi://mcp']);
    expect(heard).toEqual([['korvi://billing']]);
  });
});
