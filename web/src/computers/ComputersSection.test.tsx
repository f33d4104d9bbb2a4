// The Computers section through the page's real client, with the service's answers scripted.
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setTokenSource } from '../lib/api/caller.ts';
import ComputersSection from './ComputersSection.tsx';

let routes: Record<string, () => Response> = {};
const ok = (data: unknown) => () =>
  new Response(JSON.stringify({ success: true, data }), { status: 200 });
const refused = (code: string, message: string, status: number) => () =>
  new Response(JSON.stringify({ success: false, error: { code, message } }), { status });

let workspace = 0;
function show(status: () => Response, more: Record<string, () => Response> = {}): string {
  workspace += 1;
  const org = `w${String(workspace)}`;
  routes = { [`GET /api/v1/computers/${org}`]: status, ...more };
  render(<ComputersSection workspaceId={org} />);
  return org;
}

beforeEach(() => {
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    const route = routes[`${init.method ?? 'GET'} ${url}`];
    return Promise.resolve((route ?? refused('NOT_FOUND', 'No route.', 404))());
  });
  // Cards open screen sockets that never connect here.
  vi.stubGlobal(
    'WebSocket',
    class {
      readyState = 0;
      close = (): void => undefined;
    },
  );
});

const tab = (id: string, owner: string, controller = owner) => ({
  id,
  owner,
  controller,
  label: owner === 'user' ? '' : `Bot ${owner}`,
  title: '',
  url: 'about:blank',
  last_active: '2026-12-14T10:00:00Z',
});

describe('the Computers section', () => {
  it.each([
    [
      'off',
      ok({ state: 'off', tabs: [] }),
      'Your computer is off',
      "It starts by itself when a bot needs it. Your files and browser sign-ins are kept while it's off.",
      'Turn on',
    ],
    [
      'starting',
      ok({ state: 'starting', tabs: [] }),
      'Your computer is starting',
      'This takes about a minute. Your files and browser sign-ins come back as you left them.',
      'Starting…',
    ],
    [
      'switched off',
      ok({ state: 'offline', tabs: [] }),
      'Computers are off',
      'Computers are switched off in this environment. Your files and browser sign-ins are kept.',
      undefined,
    ],
    [
      'without computers',
      refused('COMPUTER_UNAVAILABLE', 'Computers are not available.', 503),
      'Computers are off',
      'Computers are switched off in this environment. Your files and browser sign-ins are kept.',
      undefined,
    ],
  ])('says when the computer is %s', async (_, status, title, text, button) => {
    show(status);
    expect(await screen.findByRole('heading', { name: title })).toBeDefined();
    expect(screen.getByText(text)).toBeDefined();
    const turnOn = screen.queryByRole('button', { name: button ?? 'Turn on' });
    expect(turnOn === null ? undefined : turnOn.textContent).toBe(button);
    expect(screen.queryByRole('alert')).toBe(null);
  });

  it('lists the tabs with who is at work, and says why turning off failed', async () => {
    const org = show(
      ok({
        state: 'running',
        tabs: [tab('a', 'b1'), tab('b', 'b1', 'user'), tab('c', 'b2'), tab('d', 'user')],
      }),
    );
    routes[`DELETE /api/v1/computers/${org}`] = refused('FORBIDDEN', 'only members may', 403);
    expect(await screen.findByText('2 bots working')).toBeDefined();
    expect(screen.getByText('1 with you')).toBeDefined();
    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'Connecting…LiveBot b1Blank page',
      "Connecting…You're in controlBot b1Blank page",
      'Connecting…LiveBot b2Blank page',
      'Connecting…Your tabYouBlank page',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Turn off' }));
    await waitFor(() => {
      expect(screen.getByRole('alert').textContent).toBe('Only members may.');
    });
  });

  it('says there are no tabs yet', async () => {
    show(ok({ state: 'running', tabs: [] }));
    expect(
      await screen.findByText(
        'No tabs yet. Ask a bot to look something up on the web, and its tab shows up here.',
      ),
    ).toBeDefined();
    expect(screen.getByText('0 bots working')).toBeDefined();
  });
});
