import { describe, expect, it } from 'vitest';
import type { WireApproval } from '../../lib/api/approvals.ts';
import { createApprovalsStore, type ApprovalsDeps } from './approvals-store.ts';
import { visibleApprovals } from './entries.ts';

const entry = (turn: string): WireApproval => ({
  turn_id: turn,
  call_id: 'c',
  agent_id: 'nova',
  name: 'Send email',
  asked_at: '2026-12-14T11:00:00Z',
});

// A store over a scripted service, a hand-moved clock and hand-fired ticks and answers.
function harness() {
  let now = 1_000_000;
  let reply: () => Promise<readonly WireApproval[]> = () => Promise.resolve([]);
  let tick: () => void = () => undefined;
  let answered: (turnId: string, callId: string) => void = () => undefined;
  const deps: ApprovalsDeps = {
    fetch: () => reply(),
    now: () => now,
    onAnswered: (listener) => {
      answered = listener;
      return () => undefined;
    },
    onTick: (ms, run) => {
      expect(ms).toBe(10_000);
      tick = run;
      return () => undefined;
    },
  };
  const store = createApprovalsStore(deps);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    store,
    serve: (list: readonly WireApproval[] | Error) => {
      reply = () => (list instanceof Error ? Promise.reject(list) : Promise.resolve(list));
    },
    poll: async () => {
      tick();
      await settle();
    },
    answerElsewhere: (turn: string) => {
      answered(turn, 'c');
    },
    later: (ms: number) => {
      now += ms;
    },
    shown: () => {
      const snap = store.snapshot();
      return visibleApprovals(snap.entries ?? [], snap.answered, new Set(['nova']), snap.at).map(
        (e) => e.id,
      );
    },
    settle,
  };
}

describe('the approvals store', () => {
  it('drops an answer at once and keeps it hidden from polls for two minutes', async () => {
    const h = harness();
    h.serve([entry('t1'), entry('t2')]);
    h.store.subscribe(() => undefined);
    await h.settle();
    expect(h.shown()).toEqual(['t1', 't2']);

    h.answerElsewhere('t1');
    expect(h.shown()).toEqual(['t2']);
    h.later(30_000);
    await h.poll(); // the service has not caught up yet
    expect(h.shown()).toEqual(['t2']);
    h.later(90_000);
    await h.poll();
    expect(h.shown()).toEqual(['t1', 't2']);
  });

  it('keeps the entries shown when a later poll fails, and clears the error on the next success', async () => {
    const h = harness();
    h.serve([entry('t1')]);
    h.store.subscribe(() => undefined);
    await h.settle();
    h.serve(new Error('offline'));
    await h.poll();
    expect(h.shown()).toEqual(['t1']);
    expect(h.store.snapshot().error).toBeInstanceOf(Error);
    h.serve([]);
    await h.poll();
    expect(h.store.snapshot()).toMatchObject({ entries: [], error: undefined });
  });
});
