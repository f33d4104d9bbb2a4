import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { WireAgent } from '../../crew/wire.ts';
import type { WireApproval } from '../../lib/api/approvals.ts';
import { toApproval, type Approval } from './entries.ts';
import type { WorkspaceApprovalsView } from './use-workspace-approvals.ts';

const view = vi.hoisted((): { current?: WorkspaceApprovalsView } => ({}));
const answers = vi.hoisted(() => ({ permission: vi.fn(), question: vi.fn() }));

vi.mock('./use-workspace-approvals.ts', () => ({
  useWorkspaceApprovals: () => view.current,
}));
vi.mock('./approvals-store.ts', () => ({
  answerApproval: answers.permission,
  answerQuestion: answers.question,
}));

const { default: ApprovalsScreen } = await import('./ApprovalsScreen.tsx');
const { default: ApprovalsList } = await import('./ApprovalsList.tsx');

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const nova: WireAgent = {
  id: 'nova',
  name: 'Nova',
  title: '',
  instruction: '',
  icon: '',
  model: 'auto',
  access_type: 'OWNER',
  created_at: '2026-12-01T09:00:00Z',
  updated_at: '2026-12-01T09:00:00Z',
};
const NOW = Date.now();

function show(entries: readonly Approval[], extra: Partial<WorkspaceApprovalsView> = {}) {
  view.current = {
    entries,
    loaded: true,
    error: undefined,
    reload: vi.fn(),
    bots: new Map([['nova', nova]]),
    ...extra,
  } satisfies WorkspaceApprovalsView;
  return render(
    <>
      <ApprovalsList workspaceId="w" collapsed={false} />
      <ApprovalsScreen workspaceId="w" />
    </>,
  );
}

const entry = (fields: Partial<WireApproval>): Approval =>
  toApproval(
    {
      turn_id: 't1',
      call_id: 'c1',
      agent_id: 'nova',
      name: 'Send email',
      tool: 'mcp__gmail__send_email',
      server: 'Gmail',
      summary: 'Send the weekly summary',
      choices: [],
      asked_at: new Date(NOW - 5 * 60_000).toISOString(),
      ...fields,
    },
    NOW,
  );

describe('the Approvals screen', () => {
  it('shows the first request and answers it, without "Always allow" when the choices name none', () => {
    show([entry({})]);
    screen.getByText('1 thing is waiting on you');
    screen.getByText('Nova · Gmail');
    screen.getByRole('heading', { name: 'Send email?' });
    screen.getByText('Nova is asking · Gmail · 5m');
    screen.getByText('Send the weekly summary');
    screen.getByText(
      'Nova stopped to ask before using Gmail. Its reply carries on once you answer.',
    );
    expect(screen.queryByRole('button', { name: 'Always allow' })).toBeNull();
    screen.getByRole('button', { name: 'Open chat' });
    fireEvent.click(screen.getByRole('button', { name: 'Deny' }));
    expect(answers.permission).toHaveBeenCalledWith(
      expect.objectContaining({ id: 't1', callId: 'c1' }),
      'nova',
      'deny',
    );
  });

  it('filters by app and shows a routine request of a built-in tool', () => {
    show([
      entry({}),
      entry({
        turn_id: 't2',
        server: '',
        name: 'Run code',
        summary: '',
        tool: 'run_code',
        choices: ['allow_once', 'always', 'deny'],
        routine_id: 'r1',
      }),
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Korvi' }));
    screen.getByRole('heading', { name: 'Run code?' });
    screen.getByText('From your routine A routine');
    screen.getByText('run_code');
    screen.getByText(
      'Nova stopped to ask before using this tool. The run carries on once you answer.',
    );
    screen.getByRole('button', { name: 'Always allow' });
    screen.getByRole('button', { name: 'Open routine' });
    fireEvent.click(screen.getByRole('button', { name: 'All' }));
  });

  it('names the routine whose run asks, and opens that run from the detail', () => {
    const focusRoutineRun = vi.fn();
    view.current = {
      entries: [entry({ turn_id: 't2', routine_id: 'r1' })],
      loaded: true,
      error: undefined,
      reload: vi.fn(),
      bots: new Map([['nova', nova]]),
    };
    const names = new Map([['r1', 'Morning briefing']]);
    render(
      <>
        <ApprovalsList workspaceId="w" collapsed={false} routineNames={names} />
        <ApprovalsScreen
          workspaceId="w"
          routineNames={names}
          moves={{ talkTo: vi.fn(), focusRoutineRun }}
        />
      </>,
    );
    screen.getByText('From your routine Morning briefing');
    screen.getByText('Nova · Morning briefing · Gmail');
    fireEvent.click(screen.getByRole('button', { name: 'Open routine' }));
    expect(focusRoutineRun).toHaveBeenCalledWith('r1', 't2');
  });

  it('answers a question from its form', () => {
    show([
      entry({
        kind: 'input',
        name: 'Sign in',
        input: { title: 'Sign in', fields: [{ name: 'code', label: 'Code', type: 'otp' }] },
      }),
    ]);
    screen.getByText('Nova · Question');
    screen.getByText('Nova has a question · 5m');
    fireEvent.change(screen.getByLabelText('Code (optional)'), { target: { value: ' 123 ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(answers.question).toHaveBeenCalledWith(expect.objectContaining({ id: 't1' }), 'nova', {
      answers: { code: '123' },
      secrets: {},
    });
  });

  it.each([
    ['nothing waits', { entries: [] }, ['All clear', 'Nothing is waiting on you']],
    ['the list loads', { loaded: false }, ['Loading approvals…']],
    ['the first load failed', { loaded: false, error: new Error('x') }, ['Try again']],
  ] as const)('when %s', (_, extra, texts) => {
    show([], extra);
    for (const text of texts) {
      expect(screen.getAllByText(text).length).toBeGreaterThan(0);
    }
  });
});
