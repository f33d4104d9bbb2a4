import { render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { pageCache } from '../state/cache.ts';
import CrewPanel from './CrewPanel.tsx';
import { crewStore } from './crew-store.ts';
import { spacesStore } from './spaces-store.ts';
import type { WireAgent } from './wire.ts';

vi.mock('../live/page.ts', () => ({ followWorkspace: vi.fn(() => vi.fn()) }));
vi.mock('../lib/api/agents.ts', () => ({
  agentsApi: { list: vi.fn(() => new Promise(() => undefined)) },
}));
vi.mock('../lib/api/pins.ts', () => ({
  pinsApi: { list: vi.fn(() => new Promise(() => undefined)) },
}));
vi.mock('../lib/api/groups.ts', () => ({
  groupsApi: { list: vi.fn(() => new Promise(() => undefined)) },
}));
vi.mock('../lib/api/departments.ts', () => ({
  departmentsApi: { list: vi.fn(() => new Promise(() => undefined)) },
}));

const bot = (id: string, name: string, created_at: string): WireAgent => ({
  id,
  name,
  title: 'Helper',
  instruction: '',
  icon: 'cat:teal',
  model: 'auto',
  access_type: 'OWNER',
  created_at,
  updated_at: created_at,
});

beforeEach(() => {
  pageCache.clear();
  crewStore('w').list.set([
    bot('a', 'Ada', '2026-01-01T00:00:00Z'),
    bot('b', 'Bo', '2026-02-01T00:00:00Z'),
  ]);
  const spaces = spacesStore('w');
  spaces.departments.set({
    departments: [{ id: 'd1', name: 'Sales', position: 0, bot_ids: ['a'], group_ids: [] }],
    can_manage: false,
  });
  spaces.groups.set([]);
  spaces.pins.set([{ kind: 'bot', id: 'b', position: 0 }]);
});

describe('the crew list', () => {
  it('narrowed to a strip shows only the faces, without sections or texts', () => {
    render(
      <CrewPanel workspaceId="w" role="OWNER" activeId={undefined} onSelect={vi.fn()} collapsed />,
    );
    const list = screen.getByRole('navigation', { name: 'Crew list' });
    expect(within(list).queryByRole('heading')).toBeNull();
    expect(within(list).queryByRole('region')).toBeNull();
    expect(list.querySelectorAll('.korvi-crew-face-only svg')).toHaveLength(2);
    expect(list.textContent).toBe('');
  });

  it('at full width shows the pinned bot and the department with their headings', () => {
    render(
      <CrewPanel
        workspaceId="w"
        role="OWNER"
        activeId={undefined}
        onSelect={vi.fn()}
        collapsed={false}
      />,
    );
    const list = screen.getByRole('navigation', { name: 'Crew list' });
    expect(within(list).getByRole('region', { name: 'Pinned' })).toBeTruthy();
    expect(within(list).getByRole('region', { name: 'Sales' })).toBeTruthy();
  });
});
