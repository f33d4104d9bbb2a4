import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryApi, type WireMemoryOverview } from '../lib/api/memory.ts';
import { pageCache } from '../state/cache.ts';
import MemorySettingsPage from './MemorySettingsPage.tsx';

vi.mock('../lib/api/memory.ts', () => ({
  memoryApi: { overview: vi.fn(), update: vi.fn(), forget: vi.fn() },
}));

const memory = (id: string, content: string) => ({
  id,
  content,
  source: 'USER',
  updated_at: '2026-12-01T10:00:00Z',
});
const overview: WireMemoryOverview = {
  shared: [memory('m1', 'My name is Grace')],
  bots: [{ agent_id: 'a', name: 'Nova', title: 'Writer', memories: [memory('m2', 'Likes tea')] }],
};

beforeEach(() => {
  pageCache.clear();
  vi.mocked(memoryApi.overview).mockResolvedValue(overview);
});

describe('the workspace memory page', () => {
  it('rewrites a bot’s memory in place', async () => {
    vi.mocked(memoryApi.update).mockResolvedValue(memory('m2', 'Likes green tea'));
    render(<MemorySettingsPage workspaceId="w" workspaceName="Lab" />);
    await screen.findByText('Likes tea');
    const edits = await screen.findAllByRole('button', { name: 'Edit' });
    expect(edits).toHaveLength(2);
    fireEvent.click(edits.at(-1) ?? document.body);
    const field = screen.getByRole('textbox', { name: 'Edit memory' });
    fireEvent.change(field, { target: { value: '  Likes green tea ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await screen.findByText('Likes green tea');
    expect(memoryApi.update).toHaveBeenCalledWith('m2', 'Likes green tea');
    expect(screen.queryByText('Likes tea')).toBeNull();
  });
});
