import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ReplyLink } from './ReplyInline.tsx';
import { closeLinkBanner } from '../../shell-bridge/link-banner.ts';
import { installFakeShell, removeFakeShell } from '../../shell-bridge/testing.ts';
import { LinkBanner } from '../../ui/LinkBanner.tsx';

const URL = 'https://example.org/report';
const refuse = () => Promise.reject(new Error('no browser'));

afterEach(() => {
  act(closeLinkBanner);
  removeFakeShell();
  vi.restoreAllMocks();
});

function page() {
  return render(
    <>
      <ReplyLink text="the report" target={URL} />
      <LinkBanner />
    </>,
  );
}

describe('the link banner', () => {
  it('offers a reply link the browser did not open, and opening it again updates the banner', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const shell = installFakeShell('linux', { open_external: refuse, 'opener.open_url': refuse });
    page();
    expect(screen.queryByRole('status', { name: 'Link' })).toBeNull();
    fireEvent.click(screen.getByRole('link', { name: 'the report' }));
    const banner = await screen.findByRole('status', { name: 'Link' });
    expect(banner.textContent).toContain("Your browser didn't open");
    expect(banner.textContent).toContain('Open the link yourself, or copy it into your browser.');
    expect(banner.textContent).toContain(URL);

    shell.handle('open_external', () => null);
    fireEvent.click(screen.getByRole('button', { name: 'Open in browser' }));
    await screen.findByText('Opened in your browser');
    expect(screen.getByRole('status', { name: 'Link' }).textContent).toContain(
      'Nothing showed up? Open it again, or copy the link into your browser.',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('status', { name: 'Link' })).toBeNull();
  });

  it('stays away when the browser opened a reply link', async () => {
    const shell = installFakeShell('linux');
    page();
    fireEvent.click(screen.getByRole('link', { name: 'the report' }));
    await vi.waitFor(() => {
      expect(shell.commands()).toEqual(['open_external']);
    });
    expect(screen.queryByRole('status', { name: 'Link' })).toBeNull();
  });

  it.each([
    ['copies the link', () => Promise.resolve(), 'Copied', false],
    ['says when copying failed', () => Promise.reject(new Error('denied')), 'Copy link', true],
  ])('%s', async (_what, writeText, label, problem) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    installFakeShell('linux', { open_external: refuse, 'opener.open_url': refuse });
    page();
    fireEvent.click(screen.getByRole('link', { name: 'the report' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Copy link' }));
    await screen.findByRole('button', { name: label });
    expect(screen.queryByText("Couldn't copy. Select the link above and copy it.") !== null).toBe(
      problem,
    );
  });
});
