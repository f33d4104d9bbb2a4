import { beforeEach, describe, expect, it, vi } from 'vitest';
import { agentsApi } from '../lib/api/agents.ts';
import { pinsApi } from '../lib/api/pins.ts';
import { followWorkspace } from '../live/page.ts';
import { runSessionResets } from '../session/resets.ts';
import { pageCache } from '../state/cache.ts';
import { crewStore } from './crew-store.ts';
import { spacesStore } from './spaces-store.ts';
import type { WireAgent } from './wire.ts';

vi.mock('../live/page.ts', () => ({ followWorkspace: vi.fn(() => vi.fn()) }));
vi.mock('../lib/api/agents.ts', () => ({ agentsApi: { list: vi.fn() } }));
vi.mock('../lib/api/pins.ts', () => ({ pinsApi: { list: vi.fn() } }));
vi.mock('../lib/api/departments.ts', () => ({
  departmentsApi: { list: vi.fn(() => Promise.resolve({ departments: [], can_manage: false })) },
}));
vi.mock('../lib/api/groups.ts', () => ({ groupsApi: { list: vi.fn(() => Promise.resolve([])) } }));

const bot = (id: string): WireAgent => ({
  id,
  name: id,
  title: '',
  instruction: '',
  icon: '',
  model: 'auto',
  access_type: 'OWNER',
  created_at: '',
  updated_at: '',
});

beforeEach(() => {
  runSessionResets();
  pageCache.clear();
  vi.mocked(followWorkspace).mockClear();
});

describe('the crew stores across sessions', () => {
  it('start over for the next person, following the workspace again', () => {
    const first = crewStore('org');
    first.list.set([bot('old')]);
    const spaces = spacesStore('org');
    spaces.pins.set([{ kind: 'bot', id: 'old', position: 0 }]);
    const unfollows = vi.mocked(followWorkspace).mock.results.map((r) => r.value as () => void);
    expect(unfollows).toHaveLength(2);

    runSessionResets();
    pageCache.clear();
    for (const unfollow of unfollows) {
      expect(unfollow).toHaveBeenCalledOnce();
    }
    const next = crewStore('org');
    expect(next).not.toBe(first);
    expect(next.list.snapshot().data).toBeUndefined();
    expect(spacesStore('org').pins.snapshot().data).toBeUndefined();
    expect(followWorkspace).toHaveBeenCalledTimes(4);
  });

  it('drop a load still running when the session ends instead of caching the old crew', async () => {
    let finish: (bots: WireAgent[]) => void = () => undefined;
    vi.mocked(agentsApi.list).mockReturnValueOnce(new Promise((done) => (finish = done)));
    vi.mocked(pinsApi.list).mockResolvedValue([]);
    const old = crewStore('org-slow');
    const stop = old.list.subscribe(() => undefined);
    runSessionResets();
    pageCache.clear();
    finish([bot('old')]);
    await new Promise((settled) => setTimeout(settled, 0));
    stop();
    expect(pageCache.read('agents:org-slow', true)).toBeUndefined();
    expect(old.list.snapshot().data).toBeUndefined();
  });
});
