import { describe, expect, it, vi } from 'vitest';
import { openLink } from './open-link.ts';
import { installFakeShell, type CommandHandler } from './testing.ts';

const URL = 'https://korvi.app/help';
const ok: CommandHandler = () => null;
const fails =
  (text: string): CommandHandler =>
  () =>
    Promise.reject(new Error(text));

describe('openLink', () => {
  it('opens a new browser window without opener or referrer outside the shell', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await expect(openLink(URL)).resolves.toBe(true);
    expect(open).toHaveBeenCalledWith(URL, '_blank', 'noopener,noreferrer');
  });

  it.each<{
    road: string;
    external: CommandHandler;
    opener: CommandHandler;
    result: boolean;
    commands: string[];
    warnings: [string, string][];
  }>([
    {
      road: 'open_external succeeds',
      external: ok,
      opener: ok,
      result: true,
      commands: ['open_external'],
      warnings: [],
    },
    {
      road: 'open_external fails and the opener succeeds',
      external: fails('Not a link: x'),
      opener: ok,
      result: true,
      commands: ['open_external', 'opener.open_url'],
      warnings: [['open_external failed', 'Not a link: x']],
    },
    {
      road: 'both fail',
      external: fails('Not a link: x'),
      opener: fails('no browser'),
      result: false,
      commands: ['open_external', 'opener.open_url'],
      warnings: [
        ['open_external failed', 'Not a link: x'],
        ['opener failed', 'no browser'],
      ],
    },
  ])('inside the shell, when $road', async ({ external, opener, result, commands, warnings }) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const open = vi.spyOn(window, 'open');
    const shell = installFakeShell('windows', {
      open_external: external,
      'opener.open_url': opener,
    });

    await expect(openLink(URL)).resolves.toBe(result);

    expect(shell.commands()).toEqual(commands);
    expect(shell.calls.every((call) => call.args.url === URL)).toBe(true);
    expect(warn.mock.calls).toEqual(warnings);
    expect(open).not.toHaveBeenCalled();
  });
});
