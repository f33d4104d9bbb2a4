// The routines section through the page's real client, with the service's answers scripted.
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { WireAgent } from '../lib/api/agents.ts';
import { setTokenSource } from '../lib/api/caller.ts';
import type { WireRoutine } from '../lib/api/routines.ts';
import { pageCache } from '../state/cache.ts';
import { wireRoutine, wireRun } from './testing.ts';

vi.mock(import('../live/page.ts'), async (importOriginal) => ({
  ...(await importOriginal()),
  followWorkspace: () => () => undefined,
}));

const { default: RoutinesSection } = await import('./RoutinesSection.tsx');

interface Sent {
  readonly method: string;
  readonly url: string;
  readonly body: unknown;
}

const nova: WireAgent = {
  id: 'b1',
  name: 'Nova',
  title: '',
  instruction: '',
  icon: '',
  model: 'auto',
  access_type: 'OWNER',
  created_at: '2026-12-01T09:00:00Z',
  updated_at: '2026-12-01T09:00:00Z',
};

let sent: Sent[] = [];
let routes: Record<string, () => Response> = {};
const ok = (data: unknown) => () =>
  new Response(JSON.stringify({ success: true, data }), { status: 200 });
const refused =
  (code: string, message: string, status = 400) =>
  () =>
    new Response(JSON.stringify({ success: false, error: { code, message } }), { status });

let workspace = 0;

function show(routines: readonly WireRoutine[] | (() => Response), bots: readonly WireAgent[]) {
  workspace += 1;
  const org = `w${String(workspace)}`;
  routes = {
    [`GET /api/v1/routines?org_id=${org}`]:
      typeof routines === 'function' ? routines : ok(routines),
    [`GET /api/v1/agents?org_id=${org}`]: ok(bots),
  };
  const onHire = vi.fn();
  render(<RoutinesSection workspaceId={org} onHire={onHire} />);
  return { org, onHire };
}

beforeEach(() => {
  sent = [];
  pageCache.clear();
  // The switch inside the dialog's form measures itself, which the test page cannot do.
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe = (): void => undefined;
      unobserve = (): void => undefined;
      disconnect = (): void => undefined;
    },
  );
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    const method = init.method ?? 'GET';
    sent.push({
      method,
      url,
      body: typeof init.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined,
    });
    const route = routes[`${method} ${url}`];
    return Promise.resolve(
      route === undefined ? refused('NOT_FOUND', 'No route.', 404)() : route(),
    );
  });
});

describe('the routines list', () => {
  it('shows each routine with its bot, schedule, runs and switch', async () => {
    show(
      [
        wireRoutine({
          name: 'Weekly recap',
          schedule: { frequency: 'weekly', time: '17:00', weekdays: [5] },
          last_run: wireRun({ status: 'failed' }),
        }),
        wireRoutine({
          id: 'r2',
          agent_id: 'gone',
          name: 'Invoices',
          enabled: false,
          paused_reason: 'failures',
          schedule: { frequency: 'monthly', time: '18:00', day_of_month: -1 },
        }),
      ],
      [nova],
    );
    const table = await screen.findByRole('table');
    expect(
      within(table)
        .getAllByRole('columnheader')
        .map((h) => h.textContent),
    ).toEqual(['Routine', 'When', 'Next run', 'Last run', 'On']);
    const [, first, second] = within(table).getAllByRole('row');
    expect(first?.textContent).toContain('InvoicesBot removed');
    expect(first?.textContent).toContain('Last day of the month · 6:00 PM');
    expect(first?.textContent).toContain('Off · failed 3 times');
    expect(first?.textContent).toContain('Never ran');
    expect(second?.textContent).toContain('Weekly recapNova');
    expect(second?.textContent).toContain('Fri · 5:00 PM');
    expect(screen.getByText(/^Failed · /).className).toBe('korvi-routines-tone-stuck');
    expect(
      screen.getByRole('switch', { name: 'Weekly recap on' }).getAttribute('aria-checked'),
    ).toBe('true');
    expect(screen.getByRole('button', { name: 'New routine' })).toBeTruthy();
  });

  it('puts a switch back and says why when the service refuses it', async () => {
    show([wireRoutine({ name: 'Recap' })], [nova]);
    routes['PATCH /api/v1/routines/r1'] = refused('BAD_REQUEST', 'Nope.');
    fireEvent.click(await screen.findByRole('switch', { name: 'Recap on' }));
    expect(await screen.findByRole('alert')).toHaveProperty(
      'textContent',
      expect.stringMatching(/^Couldn't turn Recap off\. /),
    );
    expect(screen.getByRole('switch', { name: 'Recap on' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(sent.at(-1)).toMatchObject({ method: 'PATCH', body: { enabled: false } });
  });

  it('shows a failed load with Try again, which loads again', async () => {
    let fail = true;
    show(() => (fail ? refused('INTERNAL', 'Broken.', 500)() : ok([wireRoutine()])()), [nova]);
    expect(screen.getByText('Loading routines…')).toBeTruthy();
    const retry = await screen.findByRole('button', { name: 'Try again' });
    fail = false;
    fireEvent.click(retry);
    expect(await screen.findByRole('table')).toBeTruthy();
  });
});

describe('before there are routines', () => {
  it('explains routines with their examples and offers New routine', async () => {
    show([], [nova]);
    expect(await screen.findByText('No routines yet')).toBeTruthy();
    expect(
      screen.getByText(
        "A routine is a job one of your bots does on a schedule, without being asked. You hear when it's done, or when it needs you.",
      ),
    ).toBeTruthy();
    expect(
      screen.getAllByRole('listitem').map((item) => [...item.children].map((c) => c.textContent)),
    ).toEqual([
      ['Send me what needs me today', 'Weekdays · 8:00 AM'],
      ['Recap the week for the team', 'Fridays · 5:00 PM'],
      ["Draft this month's invoices", 'Last day · 6:00 PM'],
    ]);
    // Only the empty state's own button: the header offers one once a routine exists.
    expect(await screen.findAllByRole('button', { name: 'New routine' })).toHaveLength(1);
  });

  it('sends the person to hire a bot when there is none', async () => {
    const { onHire } = show([], []);
    expect(await screen.findByText('Hire a bot first; then give it a routine.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Hire a bot' }));
    expect(onHire).toHaveBeenCalledOnce();
    expect(screen.queryByRole('button', { name: 'New routine' })).toBeNull();
  });
});

describe('making a routine', () => {
  async function openDialog() {
    const { org } = show([], [nova]);
    fireEvent.click(await screen.findByRole('button', { name: 'New routine' }));
    return { org, dialog: await screen.findByRole('dialog', { name: 'New routine' }) };
  }

  it('checks the form only once the person tries, and sends nothing while it fails', async () => {
    const { dialog } = await openDialog();
    expect(within(dialog).queryByText('Give it a name.')).toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Weekly' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Every few hours' }));
    fireEvent.change(within(dialog).getByLabelText('Until'), { target: { value: '08:00' } });
    fireEvent.change(within(dialog).getByLabelText('From'), { target: { value: '09:00' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create routine' }));
    expect(within(dialog).getByText('Give it a name.')).toBeTruthy();
    expect(within(dialog).getByText('Say what the bot should do each time.')).toBeTruthy();
    expect(within(dialog).getByText('It has to stop after it starts.')).toBeTruthy();
    expect(within(dialog).getAllByText('Not set yet')).toHaveLength(1);
    expect(sent.some((s) => s.method === 'POST')).toBe(false);
  });

  it('creates with the only bot, trimmed texts and a normalised schedule, then lists it', async () => {
    const { org, dialog } = await openDialog();
    expect(within(dialog).getByRole('button', { name: 'Nova' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    fireEvent.change(within(dialog).getByLabelText('Name'), { target: { value: ' Recap ' } });
    fireEvent.change(within(dialog).getByLabelText('What it does each time'), {
      target: { value: 'Recap the week. ' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Monthly' }));
    fireEvent.change(within(dialog).getByLabelText('On the'), { target: { value: '-1' } });
    fireEvent.change(within(dialog).getByLabelText('Time zone'), { target: { value: 'UTC' } });
    expect(within(dialog).getByText('Last day of the month · 9:00 AM')).toBeTruthy();
    routes['POST /api/v1/routines'] = refused(
      'ROUTINE_INTERVAL_TOO_SHORT',
      'Routines run at most once an hour.',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create routine' }));
    expect(await within(dialog).findByText(/Routines run at most once an hour/)).toBeTruthy();
    expect(sent.at(-1)?.body).toStrictEqual({
      org_id: org,
      agent_id: 'b1',
      name: 'Recap',
      instructions: 'Recap the week.',
      schedule: { frequency: 'monthly', time: '09:00', day_of_month: -1 },
      timezone: 'UTC',
      notify_when_done: true,
    });
    routes['POST /api/v1/routines'] = ok(wireRoutine({ id: 'r9', name: 'Recap' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create routine' }));
    // The new routine joins the list with its panel open.
    expect(await screen.findByRole('complementary', { name: 'Recap routine' })).toBeTruthy();
    expect(screen.getAllByRole('switch', { name: 'Recap on' })).toHaveLength(2);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('a routine panel', () => {
  const recap = wireRoutine({
    name: 'Recap',
    instructions: 'Recap the week.',
    created_by: 'bot',
    enabled: false,
    paused_reason: 'failures',
  });

  async function openPanel() {
    show([recap], [nova]);
    fireEvent.click(await screen.findByText('Recap'));
    return screen.getByRole('complementary', { name: 'Recap routine' });
  }

  it('opens from its row, by click or key, and closes from the row or its button', async () => {
    const panel = await openPanel();
    expect(panel.textContent).toContain('Nova · Mon–Fri · 8:00 AM');
    expect(panel.textContent).toContain('Next: Off · failed 3 times · Set up by Nova in a chat');
    const row = screen.getAllByRole('row').at(1);
    if (row === undefined) {
      throw new Error('the routine has no row');
    }
    fireEvent.click(row);
    expect(screen.queryByRole('complementary')).toBeNull();
    fireEvent.keyDown(row, { key: 'Enter' });
    expect(screen.getByRole('complementary', { name: 'Recap routine' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close panel' }));
    expect(screen.queryByRole('complementary')).toBeNull();
  });

  it('turns a routine paused after failures back on from its banner', async () => {
    const panel = await openPanel();
    expect(within(panel).getByText('Turned off after 3 failed runs')).toBeTruthy();
    routes['PATCH /api/v1/routines/r1'] = ok({ ...recap, enabled: true, paused_reason: null });
    fireEvent.click(within(panel).getByRole('button', { name: 'Turn on' }));
    expect(within(panel).queryByText('Turned off after 3 failed runs')).toBeNull();
    await vi.waitFor(() => {
      expect(sent.at(-1)).toMatchObject({ method: 'PATCH', body: { enabled: true } });
    });
  });

  it('saves only what changed, and Discard puts the saved version back', async () => {
    const panel = await openPanel();
    const save = within(panel).getByRole<HTMLButtonElement>('button', { name: 'Save' });
    expect(save.disabled).toBe(true);
    const instructions = within(panel).getByLabelText('What it does each time');
    fireEvent.change(instructions, { target: { value: 'Recap the month.' } });
    expect(within(panel).getByText('Run now uses the saved version.')).toBeTruthy();
    fireEvent.click(within(panel).getByRole('button', { name: 'Discard' }));
    expect((instructions as HTMLTextAreaElement).value).toBe('Recap the week.');
    fireEvent.change(instructions, { target: { value: ' Recap the month. ' } });
    routes['PATCH /api/v1/routines/r1'] = ok({ ...recap, instructions: 'Recap the month.' });
    fireEvent.click(save);
    await vi.waitFor(() => {
      expect(within(panel).queryByRole('button', { name: 'Discard' })).toBeNull();
    });
    expect(save.disabled).toBe(true);
    expect(sent.at(-1)).toMatchObject({
      method: 'PATCH',
      url: '/api/v1/routines/r1',
      body: { instructions: 'Recap the month.' },
    });
  });

  it('runs now into the live activity, and reads Running… while the run is active', async () => {
    const panel = await openPanel();
    routes['POST /api/v1/routines/r1/run'] = ok(wireRun({ id: 'run-2', status: 'queued' }));
    fireEvent.click(within(panel).getByRole('button', { name: 'Run now' }));
    const activity = await within(panel).findByRole('tab', { name: /^Activity\s*live$/ });
    expect(activity.getAttribute('aria-selected')).toBe('true');
    const line = within(panel).getByText('Starting…').closest('[role="status"]');
    expect(line).not.toBeNull();
    routes['POST /api/v1/routines/r1/stop'] = ok({ stopping: true });
    fireEvent.click(within(line as HTMLElement).getByRole('button', { name: 'Stop' }));
    expect(within(panel).getByRole('button', { name: 'Stopping…' })).toBeTruthy();
    await waitFor(() => {
      expect(sent.some((s) => s.url.endsWith('/r1/stop'))).toBe(true);
    });

    fireEvent.mouseDown(within(panel).getByRole('tab', { name: 'Settings' }));
    const running = await within(panel).findByRole<HTMLButtonElement>('button', {
      name: 'Running…',
    });
    expect(running.disabled).toBe(true);
  });

  it('deletes after confirming, which closes the panel and empties the list', async () => {
    const panel = await openPanel();
    fireEvent.click(within(panel).getByRole('button', { name: 'Delete' }));
    const confirm = await screen.findByRole('dialog', { name: 'Delete Recap?' });
    routes['DELETE /api/v1/routines/r1'] = ok(null);
    fireEvent.click(within(confirm).getByRole('button', { name: 'Delete routine' }));
    expect(await screen.findByText('No routines yet')).toBeTruthy();
    expect(screen.queryByRole('complementary')).toBeNull();
  });
});

describe("a routine panel's runs", () => {
  it('loads the runs once, merges the latest run in and words each row', async () => {
    show(
      [
        wireRoutine({
          name: 'Recap',
          last_run: wireRun({ id: 'run-2', status: 'running', created_at: '2027-03-03T09:00:00Z' }),
        }),
      ],
      [nova],
    );
    routes['GET /api/v1/routines/r1/runs?limit=20'] = ok([
      wireRun({ id: 'run-2', status: 'queued', created_at: '2027-03-03T09:00:00Z' }),
      wireRun({
        id: 'run-1',
        trigger: 'manual',
        started_at: '2027-03-02T08:00:00Z',
        finished_at: '2027-03-02T08:03:05Z',
        summary: 'Sent the recap.',
      }),
    ]);
    fireEvent.click(await screen.findByText('Recap'));
    const panel = screen.getByRole('complementary', { name: 'Recap routine' });
    fireEvent.mouseDown(within(panel).getByRole('tab', { name: 'Runs' }));
    const rows = await within(panel).findAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^Running now…/),
      expect.stringMatching(/^Done.*· Run now · 3m 05sSent the recap\.$/),
    ]);
    expect(sent.filter((s) => s.url.includes('/runs')).length).toBe(1);
  });

  it('says when there are none, and offers Try again after a failure', async () => {
    show([wireRoutine({ name: 'Recap' })], [nova]);
    routes['GET /api/v1/routines/r1/runs?limit=20'] = refused('INTERNAL', 'Broken.', 500);
    fireEvent.click(await screen.findByText('Recap'));
    const panel = screen.getByRole('complementary', { name: 'Recap routine' });
    fireEvent.mouseDown(within(panel).getByRole('tab', { name: 'Runs' }));
    const retry = await within(panel).findByRole('button', { name: 'Try again' });
    routes['GET /api/v1/routines/r1/runs?limit=20'] = ok([]);
    fireEvent.click(retry);
    expect(await within(panel).findByText('No runs yet')).toBeTruthy();
    expect(within(panel).getByText(/A run can take up to 5 minutes\./)).toBeTruthy();
  });
});

describe('a focus request', () => {
  it('opens the routine it names once the list is there', async () => {
    workspace += 1;
    const org = `w${String(workspace)}`;
    routes = {
      [`GET /api/v1/routines?org_id=${org}`]: ok([wireRoutine({ id: 'r7', name: 'Recap' })]),
      [`GET /api/v1/agents?org_id=${org}`]: ok([nova]),
    };
    const { rerender } = render(
      <RoutinesSection workspaceId={org} onHire={vi.fn()} focus={{ routineId: 'r7', at: 1 }} />,
    );
    expect(await screen.findByRole('complementary', { name: 'Recap routine' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close panel' }));
    rerender(
      <RoutinesSection workspaceId={org} onHire={vi.fn()} focus={{ routineId: 'r7', at: 2 }} />,
    );
    expect(screen.getByRole('complementary', { name: 'Recap routine' })).toBeTruthy();
  });

  it('opens the activity of a run named by its turn, once the runs are there', async () => {
    workspace += 1;
    const org = `w${String(workspace)}`;
    routes = {
      [`GET /api/v1/routines?org_id=${org}`]: ok([wireRoutine({ id: 'r7', name: 'Recap' })]),
      [`GET /api/v1/agents?org_id=${org}`]: ok([nova]),
      'GET /api/v1/routines/r7/runs?limit=20': ok([
        wireRun({ id: 'run-1', turn_id: 'turn-1', started_at: '2027-03-02T08:00:00Z' }),
      ]),
    };
    render(
      <RoutinesSection
        workspaceId={org}
        onHire={vi.fn()}
        focus={{ routineId: 'r7', turnId: 'turn-1', at: 1 }}
      />,
    );
    const panel = await screen.findByRole('complementary', { name: 'Recap routine' });
    const activity = within(panel).getByRole('tab', { name: 'Activity' });
    expect(activity.getAttribute('aria-selected')).toBe('true');
    expect(within(panel).getByRole('region', { name: 'Recap activity' })).toBeTruthy();
  });
});
