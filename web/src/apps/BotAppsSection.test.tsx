import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { networkError } from '../lib/api/errors.ts';
import { pageCache } from '../state/cache.ts';
import { BotAppsSection } from './BotAppsSection.tsx';

const wire = (id: string, enabled: boolean, extra: Record<string, unknown> = {}) => ({
  id,
  key: id,
  name: id === 'memory' ? 'Memory graph' : id === 'everything' ? 'Everything' : 'Files',
  description: `${id} app`,
  icon: '',
  auth_type: 'NONE',
  built_in: false,
  enabled,
  allowed_tools: null,
  connection_id: '',
  connection: null,
  usable: true,
  needs_connection: null,
  tools: [],
  ...extra,
});

const written: unknown[] = [];
let write: (body: unknown) => Promise<unknown> = (body) => Promise.resolve(body);

vi.mock('../lib/api/mcp.ts', () => ({
  mcpApi: {
    agentServers: () =>
      Promise.resolve({
        servers: [
          wire('calendar', true, { built_in: true }),
          wire('memory', true, { allowed_tools: ['read_graph'] }),
          wire('everything', false),
          wire('filesystem', false),
        ],
      }),
    setAgentServers: (_bot: string, body: unknown) => {
      written.push(body);
      return write(body);
    },
  },
}));

// Writes run one after another, as the page's queue runs them.
let chain: Promise<unknown> = Promise.resolve();
const queue = (run: () => Promise<void>): void => {
  chain = chain.then(run);
};

beforeEach(() => {
  pageCache.clear();
  written.length = 0;
  chain = Promise.resolve();
});

describe("a bot's apps on its Tools and apps page", () => {
  it('switching one on writes it with the apps already on, never a built-in one', async () => {
    write = () =>
      Promise.resolve({
        servers: [wire('memory', true), wire('everything', true), wire('filesystem', false)],
      });
    render(<BotAppsSection botId="b1" readOnly={false} queue={queue} />);
    fireEvent.click(await screen.findByRole('switch', { name: 'Let it use Everything' }));
    await waitFor(() => {
      expect(written).toHaveLength(1);
    });
    expect(written[0]).toEqual({
      servers: [
        { server_id: 'memory', enabled: true, allowed_tools: ['read_graph'] },
        { server_id: 'everything', enabled: true, allowed_tools: null },
      ],
    });
    expect(screen.queryByRole('switch', { name: 'Let it use calendar' })).toBeNull();
  });

  it('a second switch written while the first is on its way keeps the first', async () => {
    let release: () => void = () => undefined;
    write = () =>
      new Promise((resolve) => {
        release = () => {
          resolve({
            servers: [wire('memory', true), wire('everything', true), wire('filesystem', false)],
          });
        };
      });
    render(<BotAppsSection botId="b2" readOnly={false} queue={queue} />);
    fireEvent.click(await screen.findByRole('switch', { name: 'Let it use Everything' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Let it use Files' }));
    await waitFor(() => {
      expect(written).toHaveLength(1);
    });
    release();
    await waitFor(() => {
      expect(written).toHaveLength(2);
    });
    expect(written[1]).toEqual({
      servers: [
        { server_id: 'memory', enabled: true, allowed_tools: null },
        { server_id: 'everything', enabled: true, allowed_tools: null },
        { server_id: 'filesystem', enabled: true, allowed_tools: null },
      ],
    });
    release();
  });

  it('a failed write shows why and the switch goes back', async () => {
    write = () => Promise.reject(networkError());
    render(<BotAppsSection botId="b3" readOnly={false} queue={queue} />);
    const everything = await screen.findByRole('switch', { name: 'Let it use Everything' });
    fireEvent.click(everything);
    expect((await screen.findByRole('alert')).textContent).toBe(
      "Can't reach Korvi. Check your connection and try again.",
    );
    expect(everything.getAttribute('aria-checked')).toBe('false');
  });
});
