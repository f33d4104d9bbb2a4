import { render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { networkError } from '../lib/api/errors.ts';
import { pageCache } from '../state/cache.ts';
import { McpPage } from './McpPage.tsx';

let servers: () => Promise<unknown> = () => Promise.resolve([]);

vi.mock('../lib/api/mcp.ts', () => ({ mcpApi: { servers: () => servers() } }));

const app = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  key: id,
  name: id,
  description: `About ${id}`,
  kind: 'CATALOG',
  auth_type: 'NONE',
  ...fields,
});

beforeEach(() => {
  pageCache.clear();
});

describe('the MCP page', () => {
  it('shows catalog apps only, with what each needs', async () => {
    servers = () =>
      Promise.resolve([
        app('memory', { category: 'Knowledge' }),
        app('internal', { kind: 'BUILT_IN' }),
        app('crm', { auth_type: 'OAUTH', connectable: false }),
        app('mail', {
          auth_type: 'OAUTH',
          personal_connection: {
            id: 'c1',
            server_id: 'mail',
            owner_type: 'USER',
            status: 'EXPIRED',
            account_label: 'pat@example.com',
            can_remove: true,
          },
        }),
      ]);
    render(<McpPage workspaceId="o1" personal={true} />);
    const memory = await screen.findByRole('article', { name: 'memory' });
    expect(memory.textContent).toContain('No sign-in needed');
    expect(memory.textContent).toContain('Knowledge');
    expect(screen.queryByRole('article', { name: 'internal' })).toBeNull();
    expect(screen.getByRole('article', { name: 'crm' }).textContent).toContain(
      "Not ready for sign-in yet. Korvi's team is setting it up.",
    );
    const mail = screen.getByRole('article', { name: 'mail' }).textContent;
    expect(mail).toContain('Expired · pat@example.com');
    expect(mail).not.toContain('Workspace');
  });

  it('says so when the catalog is empty or cannot be loaded', async () => {
    servers = () => Promise.resolve([app('internal', { kind: 'BUILT_IN' })]);
    const { unmount } = render(<McpPage workspaceId="o2" personal={false} />);
    expect(
      await screen.findByText("No apps yet. Korvi's team adds them to the catalog."),
    ).toBeTruthy();
    unmount();
    servers = () => Promise.reject(networkError());
    render(<McpPage workspaceId="o3" personal={false} />);
    expect((await screen.findByRole('alert')).textContent).toBe(
      "Can't reach Korvi. Check your connection and try again.",
    );
  });
});
