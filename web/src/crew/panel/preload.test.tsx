import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { mcpApi } from '../../lib/api/mcp.ts';
import { toolsApi } from '../../lib/api/tools.ts';
import { runSessionResets } from '../../session/resets.ts';
import { pageCache } from '../../state/cache.ts';
import { preloadToolsPage, toolsPageKeys } from './preload.ts';
import { ToolsPage } from './ToolsPage.tsx';

vi.mock('../../lib/api/tools.ts', () => ({
  toolsApi: {
    agentTools: vi.fn(() =>
      Promise.resolve({
        system: [],
        optional: [{ key: 'terminal', name: 'Terminal', description: '', enabled: true }],
      }),
    ),
    permissions: vi.fn(() =>
      Promise.resolve([{ id: 'p1', scope_type: 'MCP_SERVER', scope_key: 'github' }]),
    ),
  },
}));
vi.mock('../../lib/api/mcp.ts', () => ({
  mcpApi: {
    agentServers: vi.fn(() => Promise.resolve({ servers: [{ key: 'github', name: 'GitHub' }] })),
  },
}));

const settle = () => new Promise((done) => setTimeout(done, 0));
const loads = () => [
  vi.mocked(toolsApi.agentTools).mock.calls.length,
  vi.mocked(toolsApi.permissions).mock.calls.length,
  vi.mocked(mcpApi.agentServers).mock.calls.length,
];

beforeEach(() => {
  runSessionResets();
  pageCache.clear();
  vi.clearAllMocks();
});

describe('preloading the Tools page', () => {
  it('fills the page before it opens, so it shows its switches and app names at once', async () => {
    preloadToolsPage('b1');
    await settle();
    render(<ToolsPage botId="b1" readOnly={false} />);
    // Synchronously, on the first render: nothing says it is loading.
    expect(screen.queryByText('Loading tools…')).toBeNull();
    expect(screen.getByRole('switch', { name: 'Let it use Terminal' })).toBeTruthy();
    expect(screen.getByText('Everything on GitHub')).toBeTruthy();
  });

  it('loads only what is not cached, and once while a load is in flight', async () => {
    pageCache.write(toolsPageKeys('b1').tools, { system: [], optional: [] }, false);
    preloadToolsPage('b1');
    preloadToolsPage('b1');
    expect(loads()).toEqual([0, 1, 1]);
    await settle();
    preloadToolsPage('b1');
    expect(loads()).toEqual([0, 1, 1]);
  });

  it('drops a load that settles after the session ended', async () => {
    preloadToolsPage('b1');
    runSessionResets();
    pageCache.clear();
    await settle();
    expect(pageCache.read(toolsPageKeys('b1').permissions, false)).toBeUndefined();
  });
});
