import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { pageCache } from '../../state/cache.ts';

const get = vi.hoisted(() =>
  vi.fn<(path: string, query?: Record<string, string>) => Promise<unknown>>(),
);
vi.mock('../../lib/api/caller.ts', () => ({ api: { get } }));

const { default: AuditLog } = await import('./AuditLog.tsx');

afterEach(() => {
  cleanup();
  get.mockReset();
  pageCache.clear();
});

const events = (from: number, count: number) =>
  Array.from({ length: count }, (_, i) => ({
    id: `e${from + i}`,
    agent_name: 'Nova',
    decision: 'allowed',
    tool: 'web_search',
    created_at: new Date().toISOString(),
  }));

describe('the audit log', () => {
  it('pages through 120 events with "Show older" twice, asking from where it left off', async () => {
    get.mockImplementation((_path: string, query?: Record<string, string>) => {
      const offset = Number(query?.offset ?? 0);
      return Promise.resolve({
        waiting: [],
        events: events(offset, Math.min(50, 120 - offset)),
        total: 120,
        scope: 'workspace',
      });
    });
    render(<AuditLog workspaceId="w1" />);
    await screen.findByText('Every action every bot took, what was asked, and who answered.');
    await waitFor(() => {
      expect(screen.getAllByRole('row')).toHaveLength(51);
    });
    fireEvent.click(screen.getByRole('button', { name: 'Show older' }));
    await waitFor(() => {
      expect(screen.getAllByRole('row')).toHaveLength(101);
    });
    fireEvent.click(screen.getByRole('button', { name: 'Show older' }));
    await waitFor(() => {
      expect(screen.getAllByRole('row')).toHaveLength(121);
    });
    expect(screen.queryByRole('button', { name: 'Show older' })).toBeNull();
    expect(get.mock.calls.map((call) => call[1])).toEqual([
      { limit: '50' },
      { limit: '50', offset: '50' },
      { limit: '50', offset: '100' },
    ]);
    expect(get.mock.calls[0]?.[0]).toBe('/api/v1/organizations/w1/audit');
  });

  it('filters to what needed a person, with its own empty text, and shows a member their scope', async () => {
    get.mockResolvedValue({ waiting: [], events: [], total: 0, scope: 'mine' });
    render(<AuditLog workspaceId="w1" />);
    await screen.findByText(
      'Nothing yet. When a bot uses a tool or asks for your yes, it shows here.',
    );
    screen.getByText('What your chats and your bots did, what was asked, and who answered.');
    fireEvent.click(screen.getByRole('button', { name: 'Asked, denied or blocked' }));
    await screen.findByText('Nothing needed a person yet.');
    expect(get).toHaveBeenLastCalledWith('/api/v1/organizations/w1/audit', {
      flagged: 'true',
      limit: '50',
    });
  });

  it('keeps the loaded events and shows the error when "Show older" fails', async () => {
    get.mockResolvedValueOnce({ events: events(0, 50), total: 60 });
    get.mockRejectedValueOnce(new Error('offline'));
    render(<AuditLog workspaceId="w1" />);
    fireEvent.click(await screen.findByRole('button', { name: 'Show older' }));
    await screen.findByRole('alert');
    expect(screen.getAllByRole('row')).toHaveLength(51);
    screen.getByRole('button', { name: 'Show older' });
  });
});
