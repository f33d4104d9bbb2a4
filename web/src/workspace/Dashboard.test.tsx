import { act, render, screen } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import type { WorkspaceList } from '../state/workspaces.ts';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import type { SessionRecord } from '../session/store.ts';
import Dashboard from './Dashboard.tsx';

vi.mock('./WorkspaceScreen.tsx', () => ({
  default: ({ workspace }: { workspace: WireWorkspace }) => <p>screen of {workspace.name}</p>,
}));

// The list hook as the dashboard sees it: a list that the test replaces, as answers arrive.
let answer: { list: WorkspaceList; workspace: WireWorkspace | undefined };
let rerender: () => void = () => undefined;
const reload = vi.fn();
vi.mock('../state/workspaces.ts', async () => {
  const { useReducer } = await import('react');
  return {
    useActiveWorkspace: () => {
      const [, bump] = useReducer((n: number) => n + 1, 0);
      rerender = bump;
      return { ...answer, choose: () => undefined, reload };
    },
  };
});

const session = { user: { id: 'u1', email: 'a@example.com' } } as unknown as SessionRecord;
const lab: WireWorkspace = {
  id: 'w1',
  name: 'Lab',
  type: 'TEAM',
  role: 'OWNER',
  status: 'ACTIVE',
  created_at: '2026-01-01T00:00:00Z',
};
const empty = (): WorkspaceList => ({ state: 'loaded', workspaces: [], all: [] });

beforeEach(() => {
  reload.mockClear();
});

it('asks for the list once more before giving up on a cached list without workspaces', () => {
  answer = { list: empty(), workspace: undefined };
  const onNoWorkspace = vi.fn();
  render(
    <Dashboard session={session} onNoWorkspace={onNoWorkspace} onNewWorkspace={() => undefined} />,
  );
  expect(reload).toHaveBeenCalledTimes(1);
  expect(onNoWorkspace).not.toHaveBeenCalled();

  // The fresh answer holds none either.
  answer = { list: empty(), workspace: undefined };
  act(rerender);
  expect(onNoWorkspace).toHaveBeenCalledTimes(1);
  expect(reload).toHaveBeenCalledTimes(1);
});

it('shows the workspace the fresh answer holds', () => {
  answer = { list: empty(), workspace: undefined };
  const onNoWorkspace = vi.fn();
  render(
    <Dashboard session={session} onNoWorkspace={onNoWorkspace} onNewWorkspace={() => undefined} />,
  );
  answer = { list: { state: 'loaded', workspaces: [lab], all: [lab] }, workspace: lab };
  act(rerender);
  expect(screen.getByText('screen of Lab')).toBeTruthy();
  expect(onNoWorkspace).not.toHaveBeenCalled();
});
