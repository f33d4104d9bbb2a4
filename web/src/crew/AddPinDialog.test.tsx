import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import { pinsApi } from '../lib/api/pins.ts';
import { pageCache } from '../state/cache.ts';
import { AddPinDialog } from './AddPinDialog.tsx';
import { spacesStore } from './spaces-store.ts';

vi.mock('../lib/api/pins.ts', () => ({
  pinsApi: {
    list: vi.fn(() => Promise.resolve([])),
    add: vi.fn(),
    order: vi.fn(),
    remove: vi.fn(),
  },
}));
vi.mock('../lib/api/departments.ts', () => ({
  departmentsApi: {
    list: vi.fn(() =>
      Promise.resolve({
        departments: [{ id: 'd1', name: 'Sales', position: 0, bot_ids: [], group_ids: [] }],
        can_manage: true,
      }),
    ),
  },
}));
vi.mock('../lib/api/groups.ts', () => ({ groupsApi: { list: vi.fn(() => Promise.resolve([])) } }));
vi.mock('../lib/api/agents.ts', () => ({ agentsApi: { list: vi.fn(() => Promise.resolve([])) } }));

beforeEach(() => {
  pageCache.clear();
});

describe('the Add pin dialog', () => {
  it('stays open with the failure until the pin is added, then closes', async () => {
    spacesStore('org-dialog');
    const onOpenChange = vi.fn();
    vi.mocked(pinsApi.add).mockRejectedValueOnce(new ApiError('NETWORK', 'offline', 0));
    render(<AddPinDialog workspaceId="org-dialog" onOpenChange={onOpenChange} />);
    fireEvent.click(await screen.findByRole('button', { name: /Sales/ }));
    expect((await screen.findByRole('alert')).textContent).not.toBe('');
    expect(onOpenChange).not.toHaveBeenCalled();

    vi.mocked(pinsApi.add).mockResolvedValueOnce([{ kind: 'department', id: 'd1', position: 0 }]);
    fireEvent.click(screen.getByRole('button', { name: /Sales/ }));
    await vi.waitFor(() => {
      expect(onOpenChange).toHaveBeenCalledWith(false);
    });
  });
});
