// The agent panel's Computer tab through the page's real client, with the status scripted.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setTokenSource } from '../lib/api/caller.ts';
import { closeBeside, useBeside } from './beside-store.ts';
import { BotComputerPanel } from './BotComputerPanel.tsx';

let status: () => Response = () => new Response('', { status: 500 });
const ok = (data: unknown) => () =>
  new Response(JSON.stringify({ success: true, data }), { status: 200 });

let workspace = 0;
function Panel({ org }: { readonly org: string }) {
  const beside = useBeside();
  return (
    <>
      <BotComputerPanel workspaceId={org} botId="b1" botName="Nova" />
      <output>
        {beside === undefined ? 'closed' : `${beside.tabId} ${String(beside.takeover)}`}
      </output>
    </>
  );
}
function show(answer: () => Response) {
  workspace += 1;
  status = answer;
  render(<Panel org={`p${String(workspace)}`} />);
}

beforeEach(() => {
  act(closeBeside);
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', () => Promise.resolve(status()));
  vi.stubGlobal(
    'WebSocket',
    class {
      readyState = 0;
      close = (): void => undefined;
    },
  );
});

const tab = (id: string, minute: number, over: Record<string, unknown> = {}) => ({
  id,
  owner: 'b1',
  controller: 'b1',
  label: 'Nova',
  title: `Page ${id}`,
  url: `https://example.com/${id}`,
  last_active: `2026-12-14T10:${String(minute).padStart(2, '0')}:00Z`,
  ...over,
});

describe("the bot's computer tab", () => {
  it.each([
    [
      'without computers',
      () =>
        new Response(
          JSON.stringify({ success: false, error: { code: 'COMPUTER_UNAVAILABLE', message: '' } }),
          { status: 503 },
        ),
      "Computers aren't set up on this server.",
    ],
    [
      'while it is off',
      ok({ state: 'off', tabs: [] }),
      'Your computer is off. It turns on by itself when Nova needs the browser, terminal or files.',
    ],
    [
      'before the bot opens a page',
      ok({ state: 'running', tabs: [tab('x', 1, { owner: 'b2' })] }),
      "Nova hasn't opened a page yet. Ask it to look something up on the web, and you'll see its tab here live.",
    ],
  ])('says so %s', async (_, answer, text) => {
    show(answer);
    expect(await screen.findByText(text)).toBeDefined();
  });

  it('shows one tab without a list of others', async () => {
    show(ok({ state: 'running', tabs: [tab('a', 1)] }));
    expect(await screen.findByText('Nova is on this tab')).toBeDefined();
    expect(screen.queryByRole('heading', { name: /other tabs/ })).toBe(null);
  });

  it('shows the newest of three tabs and lists the other two, and takes over from it', async () => {
    show(
      ok({
        state: 'running',
        tabs: [tab('old', 1), tab('new', 9), tab('mid', 5, { title: '', url: 'about:blank' })],
      }),
    );
    expect(await screen.findByText("Nova's other tabs (3 of 5)")).toBeDefined();
    expect(screen.getByText('Page new')).toBeDefined();
    expect(screen.getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'Nova: Blank page',
      'Nova: Page old',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Take over' }));
    expect(screen.getByRole('status').textContent).toBe('new true');
    fireEvent.click(screen.getByRole('button', { name: 'Open big' }));
    expect(screen.getByRole('status').textContent).toBe('new false');
  });
});
