import { describe, expect, it } from 'vitest';
import { initialScreenState, screenReducer, type ScreenAction } from './screen-state.ts';
import {
  canGoBack,
  canGoForward,
  record,
  sameEntry,
  startHistory,
  type NavEntry,
} from './history.ts';

const entry = (over: Partial<NavEntry>): NavEntry => ({
  section: 'crew',
  agentId: undefined,
  marketplaceTab: 'bots',
  settingsTab: 'billing',
  ...over,
});

function run(...actions: ScreenAction[]) {
  return actions.reduce(screenReducer, initialScreenState());
}

describe('entries', () => {
  it.each([
    ['crew, other bot', entry({ agentId: 'a' }), entry({ agentId: 'b' }), false],
    ['crew, same bot', entry({ agentId: 'a' }), entry({ agentId: 'a' }), true],
    [
      'routines ignores the bot',
      entry({ section: 'routines', agentId: 'a' }),
      entry({ section: 'routines' }),
      true,
    ],
    [
      'marketplace tab',
      entry({ section: 'marketplace' }),
      entry({ section: 'marketplace', marketplaceTab: 'mcp' }),
      false,
    ],
    [
      'settings page',
      entry({ section: 'settings' }),
      entry({ section: 'settings', settingsTab: 'usage' }),
      false,
    ],
    [
      'settings ignores the tab',
      entry({ section: 'settings' }),
      entry({ section: 'settings', marketplaceTab: 'mcp' }),
      true,
    ],
    ['other section', entry({}), entry({ section: 'audit' }), false],
  ])('%s', (_name, a, b, same) => {
    expect(sameEntry(a, b)).toBe(same);
  });
});

describe('history', () => {
  it('bot A, bot B, Routines, Back twice, then Approvals drops the later entries', () => {
    const forward = run(
      { type: 'talk', agentId: 'a' },
      { type: 'talk', agentId: 'b' },
      { type: 'go', section: 'routines' },
    );
    // The first entry is the crew with no bot chosen; the three moves follow it.
    expect(forward.history.entries.map((e) => [e.section, e.agentId])).toEqual([
      ['crew', undefined],
      ['crew', 'a'],
      ['crew', 'b'],
      ['routines', 'b'],
    ]);
    const back = [{ type: 'back' } as const, { type: 'back' } as const].reduce(
      screenReducer,
      forward,
    );
    expect(back.section).toBe('crew');
    expect(back.agentId).toBe('a');
    expect(canGoForward(back.history)).toBe(true);

    const branched = screenReducer(back, { type: 'go', section: 'approvals' });
    expect(branched.history.entries.map((e) => e.section)).toEqual(['crew', 'crew', 'approvals']);
    expect(canGoForward(branched.history)).toBe(false);
  });

  it('choosing the section already shown adds nothing', () => {
    const state = run({ type: 'go', section: 'audit' }, { type: 'go', section: 'audit' });
    expect(state.history.entries).toHaveLength(2);
    expect(run({ type: 'go', section: 'crew' }).history.entries).toHaveLength(1);
  });

  it('Back and Forward stop at the ends and restore tab and page', () => {
    const start = initialScreenState();
    expect(canGoBack(start.history)).toBe(false);
    expect(screenReducer(start, { type: 'back' })).toBe(start);

    const visited = run(
      { type: 'go', section: 'marketplace', tab: 'mcp' },
      { type: 'settings-page', page: 'usage' },
      { type: 'go', section: 'crew' },
    );
    expect(screenReducer(visited, { type: 'forward' })).toBe(visited);
    const page = screenReducer(visited, { type: 'back' });
    expect([page.section, page.settingsPage]).toEqual(['settings', 'usage']);
    const tab = screenReducer(page, { type: 'back' });
    expect([tab.section, tab.marketplaceTab]).toEqual(['marketplace', 'mcp']);
    // Moving through the history records nothing new.
    expect(tab.history.entries).toHaveLength(visited.history.entries.length);
  });

  it('record keeps the same history object when nothing changes', () => {
    const history = startHistory(entry({}));
    expect(record(history, entry({ marketplaceTab: 'skills' }))).toBe(history);
  });
});

describe('other moves', () => {
  it('going somewhere closes the bot settings, and the palette only when it came from there', () => {
    const open = run({ type: 'agent-settings', open: true }, { type: 'palette', open: true });
    const plain = screenReducer(open, { type: 'go', section: 'audit' });
    expect([plain.agentSettingsOpen, plain.paletteOpen]).toEqual([false, true]);
    const fromPalette = screenReducer(open, { type: 'go', section: 'audit', fromPalette: true });
    expect(fromPalette.paletteOpen).toBe(false);
  });

  it('a routine focus lives only while the routines section shows', () => {
    const focused = run({ type: 'focus-routine', routineId: 'r1', turnId: 't1', at: 5 });
    expect(focused.section).toBe('routines');
    expect(focused.routineFocus).toEqual({ routineId: 'r1', turnId: 't1', at: 5 });
    expect(screenReducer(focused, { type: 'go', section: 'crew' }).routineFocus).toBeUndefined();
    expect(screenReducer(focused, { type: 'back' }).routineFocus).toBeUndefined();
  });
});

describe('links that move the screen', () => {
  it('a billing return opens the billing page unless usage shows', () => {
    const fromCrew = run({ type: 'billing-return' });
    expect([fromCrew.section, fromCrew.settingsPage]).toEqual(['settings', 'billing']);
    const onUsage = run({ type: 'settings-page', page: 'usage' });
    expect(screenReducer(onUsage, { type: 'billing-return' })).toBe(onUsage);
    const onMembers = run(
      { type: 'settings-page', page: 'members' },
      { type: 'go', section: 'audit' },
    );
    expect(screenReducer(onMembers, { type: 'billing-return' }).settingsPage).toBe('billing');
  });
});
