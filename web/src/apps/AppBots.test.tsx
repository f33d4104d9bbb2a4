import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pageCache } from '../state/cache.ts';
import { AppBots } from './AppBots.tsx';
import type { App } from './wire.ts';

const calls: { what: string; body: unknown }[] = [];
let permissions: unknown[] = [];

const bot = (id: string, name: string, access = 'EDITOR') => ({
  id,
  name,
  title: '',
  instruction: '',
  icon: '',
  model: 'auto',
  access_type: access,
  created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-01T00:00:00Z',
});

const entry = (id: string, enabled: boolean, connection = '') => ({
  id,
  key: id,
  name: id,
  enabled,
  usable: id !== 'mail' || connection !== '',
  connection_id: connection,
  needs_connection: id === 'mail' && connection === '' ? 'connect' : null,
});

vi.mock('../lib/api/agents.ts', () => ({
  agentsApi: {
    list: () => Promise.resolve([bot('b1', 'Nova'), bot('b2', 'Rhea', 'VIEWER')]),
  },
}));
vi.mock('../lib/api/mcp.ts', () => ({
  mcpApi: {
    agentServers: () => Promise.resolve({ servers: [entry('mail', false), entry('memory', true)] }),
    setAgentServers: (_bot: string, body: unknown) => {
      calls.push({ what: 'apps', body });
      return Promise.resolve({ servers: [entry('mail', true, 'w1'), entry('memory', true)] });
    },
  },
}));
vi.mock('../lib/api/tools.ts', () => ({
  toolsApi: {
    permissions: () => Promise.resolve(permissions),
    grantPermission: (_bot: string, body: unknown) => {
      calls.push({ what: 'grant', body });
      return Promise.resolve([{ id: 'p1', scope_type: 'MCP_SERVER', scope_key: 'mail' }]);
    },
    removePermission: () => Promise.resolve(),
  },
}));

const mail: App = {
  id: 'mail',
  key: 'mail',
  name: 'Mail',
  description: '',
  icon: '',
  iconUrl: undefined,
  category: undefined,
  docsUrl: undefined,
  kind: 'CATALOG',
  connectable: true,
  authType: 'OAUTH',
  canConnectWorkspace: true,
  workspaceConnection: {
    id: 'w1',
    serverId: 'mail',
    ownerType: 'WORKSPACE',
    status: 'ACTIVE',
    accountLabel: 'team@example.com',
    canRemove: true,
  },
  personalConnection: undefined,
};

beforeEach(() => {
  pageCache.clear();
  calls.length = 0;
  permissions = [];
});

describe('the bots that can use an app', () => {
  it("switching one on gives it the workspace's account, then lets it go ahead unasked", async () => {
    render(<AppBots workspaceId="o1" app={mail} />);
    fireEvent.click(screen.getByRole('button', { name: 'Bots that can use Mail' }));
    const canUse = await screen.findByRole('switch', { name: 'Nova can use Mail' });
    const unasked = screen.getByRole('switch', { name: 'Nova uses Mail without asking' });
    expect(unasked.hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('switch', { name: 'Rhea can use Mail' }).hasAttribute('disabled')).toBe(
      true,
    );

    fireEvent.click(canUse);
    await waitFor(() => {
      expect(unasked.hasAttribute('disabled')).toBe(false);
    });
    fireEvent.click(unasked);
    await waitFor(() => {
      expect(unasked.getAttribute('aria-checked')).toBe('true');
    });
    expect(calls).toEqual([
      {
        what: 'apps',
        body: {
          servers: [
            { server_id: 'mail', enabled: true, allowed_tools: null, connection_id: 'w1' },
            { server_id: 'memory', enabled: true, allowed_tools: null },
          ],
        },
      },
      { what: 'grant', body: { scope_type: 'MCP_SERVER', scope_key: 'mail' } },
    ]);
  });
});
