import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { networkError } from '../../lib/api/errors.ts';
import type { WirePermission } from '../../lib/api/tools.ts';
import { pageCache } from '../../state/cache.ts';
import { ToolsPage } from './ToolsPage.tsx';

const answers: { permissions: () => Promise<WirePermission[]>; apps: () => Promise<unknown> } = {
  permissions: () => Promise.resolve([]),
  apps: () => Promise.resolve({ servers: [] }),
};

vi.mock('../../lib/api/tools.ts', () => ({
  toolsApi: {
    agentTools: () =>
      Promise.resolve({
        system: [{ key: 'web_search', name: 'Web search', description: '' }],
        optional: [{ key: 'terminal', name: 'Terminal', description: '', enabled: true }],
      }),
    permissions: () => answers.permissions(),
  },
}));
vi.mock('../../lib/api/mcp.ts', () => ({ mcpApi: { agentServers: () => answers.apps() } }));

const granted: WirePermission[] = [
  { id: 'p1', scope_type: 'MCP_SERVER', scope_key: 'github' },
  { id: 'p2', scope_type: 'MCP_SERVER', scope_key: 'retired-app' },
  { id: 'p3', scope_type: 'TOOL', scope_key: 'terminal' },
  { id: 'p4', scope_type: 'TOOL', scope_key: 'web_search' },
  { id: 'p5', scope_type: 'TOOL', scope_key: 'mystery_tool' },
];

async function shownPermissions(): Promise<string[]> {
  const section = await screen.findByRole('region', { name: 'Allowed without asking you' });
  return [...section.querySelectorAll('.korvi-agent-permission > span')].map(
    (label) => label.textContent,
  );
}

beforeEach(() => {
  pageCache.clear();
  answers.permissions = () => Promise.resolve(granted);
});

describe('standing permissions on the Tools and apps page', () => {
  it('name an app by its name and a tool by its name, an unknown one by its key', async () => {
    answers.apps = () =>
      Promise.resolve({ servers: [{ key: 'github', name: 'GitHub', description: 'Code' }] });
    render(<ToolsPage botId="b1" readOnly={false} />);
    await screen.findByText('Everything on GitHub');
    expect(await shownPermissions()).toEqual([
      'Everything on GitHub',
      'Everything on retired-app',
      'Terminal',
      'Web search',
      'mystery_tool',
    ]);
  });

  it('fall back to the app keys when the app list cannot be had', async () => {
    answers.apps = () => Promise.reject(networkError());
    render(<ToolsPage botId="b2" readOnly={false} />);
    expect((await shownPermissions()).slice(0, 2)).toEqual([
      'Everything on github',
      'Everything on retired-app',
    ]);
    // Only the apps list itself says it failed; the permissions read on without it.
    const alerts = await screen.findAllByRole('alert');
    expect(alerts.map((alert) => alert.closest('section')?.getAttribute('aria-label'))).toEqual([
      'Apps',
    ]);
  });

  it('show the error sentence when they fail to load', async () => {
    answers.permissions = () => Promise.reject(networkError());
    render(<ToolsPage botId="b3" readOnly={false} />);
    expect((await screen.findByRole('alert')).textContent).toBe(
      "Can't reach Korvi. Check your connection and try again.",
    );
    expect(screen.getByRole('switch', { name: 'Let it use Terminal' })).toBeTruthy();
  });
});
