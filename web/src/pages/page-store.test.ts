import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import type { PageSave, WirePage } from '../lib/api/pages.ts';
import { AUTOSAVE_MS, createPageStore, type PageCalls } from './page-store.ts';
import { bannerOf, statusText } from './status.ts';

function page(version: number, content: string, title = 'Plan'): WirePage {
  return {
    id: 'p1',
    agent_id: 'a1',
    title,
    content,
    version,
    updated_at: '2026-05-01T10:00:00.000Z',
    updated_by: 'bot',
  };
}

// A service whose answers the test hands out one at a time, in order.
function fakeService(first: WirePage) {
  let current = first;
  const saves: PageSave[] = [];
  const pending: { resolve: (p: WirePage) => void; reject: (e: unknown) => void }[] = [];
  const calls: PageCalls = {
    get: () => Promise.resolve(current),
    update: (_id, body) => {
      saves.push(body);
      return new Promise((resolve, reject) => pending.push({ resolve, reject }));
    },
  };
  return {
    calls,
    saves,
    /** What the service holds now, as another writer left it. */
    setCurrent: (p: WirePage) => {
      current = p;
    },
    /** Answers the oldest save in flight as the service would. */
    answer: async () => {
      const save = saves[saves.length - pending.length];
      const next = pending.shift();
      if (save === undefined || next === undefined) {
        throw new Error('no save in flight');
      }
      if (save.version !== current.version) {
        next.reject(new ApiError('PAGE_CONFLICT', 'changed', 409));
      } else {
        current = page(current.version + 1, save.content, save.title);
        next.resolve(current);
      }
      await flush();
    },
  };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

async function opened(first = page(1, 'one')) {
  const service = fakeService(first);
  const store = createPageStore('p1', service.calls);
  await flush();
  return { store, service, editor: () => store.snapshot().editor };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('autosave', () => {
  it('makes one save 800 ms after the last of two quick edits, with the version it was based on', async () => {
    const { store, service } = await opened();
    store.edit({ content: 'one two' });
    await vi.advanceTimersByTimeAsync(500);
    store.edit({ content: 'one two three' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS - 1);
    expect(service.saves).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.saves).toEqual([{ version: 1, title: 'Plan', content: 'one two three' }]);
  });

  it('saves an edit made while a save is in flight with the next autosave', async () => {
    const { store, service, editor } = await opened();
    store.edit({ content: 'first' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    store.edit({ content: 'first and second' });
    await service.answer();
    // The first save's answer leaves the newer edit unsaved, and it goes out on its own.
    expect(editor().dirty).toBe(true);
    expect(editor().content).toBe('first and second');
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(service.saves.at(-1)).toEqual({
      version: 2,
      title: 'Plan',
      content: 'first and second',
    });
    await service.answer();
    expect(editor().dirty).toBe(false);
    expect(editor().page?.version).toBe(3);
  });

  it.each([
    ['trailing spaces', 'one   '],
    ['blank lines at the end', 'one\n\n\n'],
  ])('does not count %s as a change', async (_what, content) => {
    const { store, service, editor } = await opened();
    store.edit({ content });
    expect(editor().dirty).toBe(false);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS * 2);
    expect(service.saves).toEqual([]);
  });

  it('saves at once when asked, and never while nothing changed', async () => {
    const { store, service } = await opened();
    store.saveNow();
    expect(service.saves).toEqual([]);
    store.edit({ title: 'Plan B' });
    store.saveNow();
    expect(service.saves).toEqual([{ version: 1, title: 'Plan B', content: 'one' }]);
  });
});

describe('changes announced while the page is open', () => {
  it('ignores its own version and reads a newer one when nothing is unsaved', async () => {
    const { store, service, editor } = await opened(page(7, 'seven'));
    store.changed({ page_id: 'p1', page: { version: 7 } });
    expect(editor().newer).toBeUndefined();
    service.setCurrent(page(8, 'eight'));
    store.changed({ page_id: 'other', page: { version: 9 } });
    expect(editor().newer).toBeUndefined();
    store.changed({ page_id: 'p1', page: { version: 8 } });
    await flush();
    expect(editor().content).toBe('eight');
    expect(editor().newer).toBeUndefined();
  });

  it('keeps unsaved edits, offers the choices, and the autosave is refused rather than merged', async () => {
    const { store, service, editor } = await opened();
    store.edit({ content: 'one, mine' });
    service.setCurrent(page(2, 'one, the bot'));
    store.changed({ page_id: 'p1', page: { version: 2 } });
    await flush();
    expect(editor().content).toBe('one, mine');
    expect(bannerOf(editor(), 'Nova')).toEqual({
      text: 'Nova or another device changed this page while you were editing.',
      actions: ['load-latest', 'keep-mine'],
    });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    await service.answer();
    expect(editor().conflict).toBe(true);
    expect(editor().content).toBe('one, mine');
    expect(statusText(editor(), 'Nova', 0)).toBe('Changed somewhere else');
    expect(bannerOf(editor(), 'Nova')?.actions).toEqual(['load-latest', 'save-mine']);
  });

  it('shows a page deleted meanwhile as deleted and saves nothing more', async () => {
    const { store, service, editor } = await opened();
    store.edit({ content: 'lost cause' });
    store.changed({ page_id: 'p1', change: 'deleted' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS * 2);
    expect(editor().deleted).toBe(true);
    expect(service.saves).toEqual([]);
    expect(statusText(editor(), 'Nova', 0)).toBe('This page was deleted');
  });
});

describe('the choices after both sides wrote', () => {
  // Brings the store to a refused save of "mine" over the bot's version 2.
  async function conflicted() {
    const open = await opened();
    open.store.edit({ title: 'My plan', content: 'mine' });
    open.service.setCurrent(page(2, 'the bot'));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    await open.service.answer();
    expect(open.editor().conflict).toBe(true);
    return open;
  }

  it.each([
    {
      choice: 'Load latest' as const,
      act: (s: ReturnType<typeof createPageStore>) => {
        s.loadLatest();
      },
      kept: { title: 'Plan', content: 'the bot', version: 2 },
      saved: undefined,
    },
    {
      choice: 'Save mine over it' as const,
      act: (s: ReturnType<typeof createPageStore>) => {
        s.saveMine();
      },
      kept: { title: 'My plan', content: 'mine', version: 3 },
      saved: { version: 2, title: 'My plan', content: 'mine' },
    },
  ])('$choice keeps what it says', async ({ act, kept, saved }) => {
    const { store, service, editor } = await conflicted();
    const before = service.saves.length;
    act(store);
    await flush();
    if (saved !== undefined) {
      expect(service.saves.slice(before)).toEqual([saved]);
      await service.answer();
    } else {
      expect(service.saves.length).toBe(before);
    }
    expect(editor()).toMatchObject({
      title: kept.title,
      content: kept.content,
      conflict: false,
      dirty: false,
    });
    expect(editor().page?.version).toBe(kept.version);
  });

  it('"Keep mine" saves over the newest version when another change came meanwhile', async () => {
    const { store, service, editor } = await opened();
    store.edit({ content: 'mine' });
    service.setCurrent(page(4, 'the bot, twice'));
    store.changed({ page_id: 'p1', page: { version: 4 } });
    store.saveMine();
    await flush();
    expect(service.saves).toEqual([{ version: 4, title: 'Plan', content: 'mine' }]);
    await service.answer();
    expect(editor()).toMatchObject({ content: 'mine', dirty: false, newer: undefined });
  });

  it('a failed save says why and "Try again" saves again', async () => {
    const calls: PageCalls = {
      get: () => Promise.resolve(page(1, 'one')),
      update: vi
        .fn<PageCalls['update']>()
        .mockRejectedValueOnce(new ApiError('PAGE_TOO_LARGE', 'A page holds at most 2 MiB.', 413))
        .mockResolvedValueOnce(page(2, 'two')),
    };
    const store = createPageStore('p1', calls);
    await flush();
    store.edit({ content: 'two' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(store.snapshot().editor.error).toBe('A page holds at most 2 MiB.');
    expect(bannerOf(store.snapshot().editor, 'Nova')?.actions).toEqual(['retry']);
    store.retry();
    await flush();
    expect(store.snapshot().editor).toMatchObject({ error: undefined, dirty: false });
  });
});
