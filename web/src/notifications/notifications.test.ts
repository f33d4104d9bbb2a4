import { describe, expect, it } from 'vitest';
import { badgeText, bellLabel, timeLabel } from './labels.ts';
import {
  appendPage,
  applyArrival,
  applyRead,
  markEveryRead,
  markOneRead,
  readPage,
} from './list-ops.ts';
import type { NotificationList, WireNotification } from './records.ts';
import { routeNotification } from './routing.ts';
import { pushToast } from './toast-stack.ts';

const NOW = '2025-03-10T12:00:00.000Z';

function note(id: string, extra: Partial<WireNotification> = {}): WireNotification {
  return { id, kind: 'approval', title: id, read_at: null, created_at: NOW, ...extra };
}

function listOf(...items: WireNotification[]): NotificationList {
  return {
    notifications: items,
    unread: items.filter((n) => n.read_at === null).length,
    hasMore: false,
  };
}

describe('routing', () => {
  const nova = { agent_id: 'nova' };
  it.each([
    [
      'reply from the chat on screen, focused',
      note('a', { ...nova, kind: 'reply' }),
      true,
      'nova',
      [false, false, false],
    ],
    [
      'approval from the chat on screen, focused',
      note('a', nova),
      true,
      'nova',
      [false, false, true],
    ],
    ['approval from another bot, focused', note('a', nova), true, 'rhea', [true, false, false]],
    ['no chat on screen, focused', note('a', nova), true, undefined, [true, false, false]],
    [
      'routine result of the bot on screen',
      note('a', { ...nova, kind: 'routine', data: { screen: 'routine' } }),
      true,
      'nova',
      [true, false, false],
    ],
    ['no bot named', note('a', { kind: 'invite' }), true, 'nova', [true, false, false]],
    ['unfocused, chat on screen', note('a', nova), false, 'nova', [false, true, false]],
    [
      'unfocused reply',
      note('a', { ...nova, kind: 'reply' }),
      false,
      undefined,
      [false, true, false],
    ],
  ] as const)('%s', (_name, n, focused, onScreen, [toast, system, seen]) => {
    expect(routeNotification(n, focused, onScreen)).toEqual({ toast, system, seen });
  });
});

describe('list operations', () => {
  it('puts arrivals first without duplicates and keeps replies out', () => {
    let list = listOf(note('a'), note('b', { read_at: NOW }));
    list = applyArrival(list, note('b', { title: 'again' }), 2);
    expect(list.notifications.map((n) => n.id)).toEqual(['b', 'a']);
    expect(list.notifications[0]?.title).toBe('again');
    expect(list.unread).toBe(2);
    const withReply = applyArrival(list, note('r', { kind: 'reply' }), 3);
    expect(withReply).toBe(list);
  });

  it('applies read frames for some ids or all', () => {
    const list = listOf(note('a'), note('b'), note('c'));
    const some = applyRead(list, { ids: ['a', 'zzz'], all: false, unread: 2 }, NOW);
    expect(some.notifications.map((n) => n.read_at)).toEqual([NOW, null, null]);
    expect(some.unread).toBe(2);
    const all = applyRead(list, { ids: [], all: true, unread: 7 }, NOW);
    expect(all.unread).toBe(0);
    expect(all.notifications.every((n) => n.read_at === NOW)).toBe(true);
  });

  it('marks one read only when held and unread, never below zero', () => {
    const list = { ...listOf(note('a'), note('b', { read_at: 'earlier' })), unread: 0 };
    expect(markOneRead(list, 'b', NOW)).toBe(list);
    expect(markOneRead(list, 'missing', NOW)).toBe(list);
    const marked = markOneRead(list, 'a', NOW);
    expect(marked.unread).toBe(0);
    expect(marked.notifications[0]?.read_at).toBe(NOW);
    expect(markEveryRead(listOf(note('x'), note('y')), NOW).unread).toBe(0);
  });

  it('appends older pages without ids already held', () => {
    const list = { ...listOf(note('a'), note('b')), hasMore: true };
    const next = appendPage(list, [note('b'), note('c')], false);
    expect(next.notifications.map((n) => n.id)).toEqual(['a', 'b', 'c']);
    expect(next.hasMore).toBe(false);
    expect(readPage({ notifications: [note('q')], unread: 4, has_more: true })).toEqual({
      notifications: [note('q')],
      unread: 4,
      hasMore: true,
    });
    expect(readPage(null)).toEqual({ notifications: [], unread: 0, hasMore: false });
  });
});

describe('toasts', () => {
  it('keeps three, the newest last; a fourth pushes out the oldest; same id replaces', () => {
    let stack: readonly WireNotification[] = [];
    for (const id of ['1', '2', '3', '4']) {
      stack = pushToast(stack, note(id));
    }
    expect(stack.map((n) => n.id)).toEqual(['2', '3', '4']);
    stack = pushToast(stack, note('3', { title: 'new' }));
    expect(stack.map((n) => n.id)).toEqual(['2', '4', '3']);
  });
});

describe('bell labels', () => {
  it.each([
    [0, undefined, 'Notifications'],
    [1, '1', 'Notifications, 1 unread'],
    [99, '99', 'Notifications, 99 unread'],
    [150, '99', 'Notifications, 150 unread'],
  ] as const)('%i unread', (unread, badge, label) => {
    expect(badgeText(unread)).toBe(badge);
    expect(bellLabel(unread)).toBe(label);
  });

  const now = new Date(2025, 2, 10, 15, 30); // Monday 10 March, 15:30 local
  it.each([
    [new Date(2025, 2, 10, 9, 5), '9:05 AM'],
    [new Date(2025, 2, 10, 0, 0), '12:00 AM'],
    [new Date(2025, 2, 9, 23, 59), 'Yesterday'],
    [new Date(2025, 2, 4, 10, 0), 'Tue'],
    [new Date(2025, 2, 3, 10, 0), 'Mar 3'],
    [new Date(2024, 11, 31, 10, 0), 'Dec 31'],
  ])('%s', (at, label) => {
    expect(timeLabel(at.toISOString(), now)).toBe(label);
  });
  it('gives nothing for an unreadable time', () => {
    expect(timeLabel('soon', now)).toBe('');
  });
});
