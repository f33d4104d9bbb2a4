import { describe, expect, it } from 'vitest';
import { getCurrentLinks, NEW_URL_EVENT, onOpenUrl } from './deep-link.ts';
import { installFakeShell, type CommandHandler } from './testing.ts';

describe('getCurrentLinks', () => {
  it('is empty in a plain browser', async () => {
    await expect(getCurrentLinks()).resolves.toEqual([]);
  });

  it.each<[string, CommandHandler, string[]]>([
    [
      'the links the shell reports',
      () => ['korvi://billing?status=paid'],
      ['korvi://billing?status=paid'],
    ],
    ['nothing when the shell has none', () => null, []],
    ['nothing when the answer is not a list of texts', () => ['korvi://mcp', 3], []],
    ['nothing when the command fails', () => Promise.reject(new Error('no deep links')), []],
  ])('gives %s', async (_what, handler, expected) => {
    installFakeShell('windows', { 'deep_link.get_current': handler });
    await expect(getCurrentLinks()).resolves.toEqual(expected);
  });
});

describe('onOpenUrl', () => {
  it('passes on lists of links, drops other payloads and stops when asked', () => {
    const shell = installFakeShell();
    const heard: string[][] = [];
    const stop = onOpenUrl((links) => heard.push(links));

    shell.emit(NEW_URL_EVENT, ['korvi://integrations/link?code=ab-12']);
    shell.emit(NEW_URL_EVENT, 'korvi://billing');
    shell.emit(NEW_URL_EVENT, [{ url: 'korvi://billing' }]);
    stop();
    shell.emit(NEW_URL_EVENT, ['korvi://mcp?status=connected']);

    expect(heard).toEqual([['korvi://integrations/link?code=ab-12']]);
    expect(shell.listenerCount(NEW_URL_EVENT)).toBe(0);
  });
});
