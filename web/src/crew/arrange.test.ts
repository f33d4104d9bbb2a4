import { describe, expect, it } from 'vitest';
import {
  applyDepartment,
  arrange,
  type ArrangeInput,
  categoryChips,
  crewOrder,
  movePin,
  pinPlace,
  previewLine,
  type CrewRow,
  type Section,
} from './arrange.ts';
import type { WireAgent, WireDepartment, WirePin } from './wire.ts';

function bot(id: string, extra: Partial<WireAgent> = {}): WireAgent {
  return {
    id,
    name: id.toUpperCase(),
    title: `${id} title`,
    instruction: '',
    icon: '',
    model: 'auto',
    access_type: 'OWNER',
    created_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:00Z',
    ...extra,
  };
}
const row = (b: WireAgent, lastAt?: number, message = b.title): CrewRow => ({
  bot: b,
  lastAt,
  message,
});
const dept = (id: string, position: number, bot_ids: string[] = []): WireDepartment => ({
  id,
  name: id,
  position,
  bot_ids,
  group_ids: [],
});
const names = (sections: Section[]): string[] =>
  sections.map((s) => {
    switch (s.kind) {
      case 'pinned':
        return `pinned:${s.items.map((i) => (i.kind === 'bot' ? i.row.bot.id : i.kind === 'group' ? i.group.id : i.department.id)).join(',')}`;
      case 'department':
        return `${s.department.id}:${s.rows.map((r) => r.bot.id).join(',')}`;
      case 'groups':
        return `groups:${s.groups.map((g) => g.id).join(',')}`;
      case 'bots':
        return `bots:${s.rows.map((r) => r.bot.id).join(',')}`;
      default:
        return `flat:${s.rows.map((r) => r.bot.id).join(',')}`;
    }
  });

describe('crew order', () => {
  it('takes the later of the last message and last_chat_at, else the hiring time', () => {
    const rows = [
      row(bot('old', { created_at: '2026-01-01T00:00:00Z' })),
      row(bot('new', { created_at: '2026-03-01T00:00:00Z' })),
      row(
        bot('chat', { last_chat_at: '2026-04-01T00:00:00Z' }),
        Date.parse('2026-02-01T00:00:00Z'),
      ),
      row(bot('msg', { last_chat_at: '2026-02-01T00:00:00Z' }), Date.parse('2026-05-01T00:00:00Z')),
    ];
    expect(crewOrder(rows).map((r) => r.bot.id)).toEqual(['msg', 'chat', 'new', 'old']);
  });

  it.each([
    [{ text: 'hi', fromPerson: true }, '', 'You: hi'],
    [{ text: 'done', fromPerson: false }, '', 'done'],
    [undefined, '\n  Watch the inbox\nsecond', 'Watch the inbox'],
    [undefined, '   ', 'a title'],
  ])('previews %o / %j as %s', (last, instruction, expected) => {
    expect(previewLine(bot('a', { instruction }), last)).toBe(expected);
  });
});

describe('category chips', () => {
  const cat = (key: string, name: string) => ({ category: { key, name } });
  it('lists All, the names alphabetically, then Other', () => {
    const bots = [
      bot('a', cat('z', 'Zeta')),
      bot('b', cat('a', 'Alpha')),
      bot('c', cat('a', 'Alpha')),
      bot('d'),
    ];
    expect(categoryChips(bots).map((c) => `${c.name} ${c.count}`)).toEqual([
      'All 4',
      'Alpha 2',
      'Zeta 1',
      'Other 1',
    ]);
  });
  it('shows none for a single category and none uncategorised', () => {
    expect(categoryChips([bot('a', cat('x', 'X')), bot('b', cat('x', 'X'))])).toEqual([]);
  });
});

describe('arrangement', () => {
  const a = row(bot('a'), 3);
  const b = row(bot('b'), 2);
  const c = row(bot('c'), 1);
  const base: ArrangeInput = {
    rows: [c, a, b],
    groups: [],
    departments: [],
    pins: [],
    search: '',
    category: 'all',
  };

  it.each<[string, Partial<ArrangeInput>, string[]]>([
    ['no spaces: flat in crew order', {}, ['flat:a,b,c']],
    [
      'pinned and in a department shows only under Pinned',
      { departments: [dept('d1', 0, ['a', 'c'])], pins: [{ kind: 'bot', id: 'a', position: 0 }] },
      ['pinned:a', 'd1:c', 'bots:b'],
    ],
    [
      'departments by position, pins in pin order, missing targets skipped',
      {
        departments: [dept('d2', 1, ['b']), dept('d1', 0)],
        pins: [
          { kind: 'bot', id: 'c', position: 1 },
          { kind: 'bot', id: 'gone', position: 0 },
          { kind: 'department', id: 'd2', position: 2 },
        ],
      },
      ['pinned:c,d2', 'd1:', 'bots:a'],
    ],
    [
      'search is flat and matches the preview',
      { search: 'B TIT', departments: [dept('d1', 0)] },
      ['flat:b'],
    ],
  ])('%s', (_, input, expected) => {
    expect(names(arrange({ ...base, ...input }))).toEqual(expected);
  });

  it('a deleted department leaves its bots under Bots in crew order', () => {
    const before = names(arrange({ ...base, departments: [dept('d1', 0, ['a', 'c'])] }));
    expect(before).toEqual(['d1:a,c', 'bots:b']);
    expect(names(arrange({ ...base, departments: [dept('x', 0)] }))).toEqual(['x:', 'bots:a,b,c']);
  });
});

describe('list updates', () => {
  it('moves a bot between departments as soon as the answer names it', () => {
    const list = applyDepartment([dept('d1', 0, ['a', 'b']), dept('d2', 1)], dept('d2', 1, ['a']));
    expect(list.map((d) => `${d.id}:${d.bot_ids.join(',')}`)).toEqual(['d1:b', 'd2:a']);
  });

  it.each([
    [0, 2, ['y', 'z', 'x']],
    [2, 0, ['z', 'x', 'y']],
    [1, 1, ['x', 'y', 'z']],
  ])('moves pin %i to %i', (from, to, order) => {
    const pins: WirePin[] = ['x', 'y', 'z'].map((id, position) => ({ kind: 'bot', id, position }));
    const moved = movePin(pins, from, to);
    expect(moved.map((p) => p.id)).toEqual(order);
    expect(moved.map((p) => p.position)).toEqual([0, 1, 2]);
  });
});

describe('moving a pin among the shown ones', () => {
  // The first pinned bot is gone, so only the second and third pins show.
  const pins: WirePin[] = [
    { kind: 'bot', id: 'gone', position: 0 },
    { kind: 'bot', id: 'a', position: 1 },
    { kind: 'bot', id: 'b', position: 2 },
  ];
  const shown = () => {
    const section = arrange({
      rows: [row(bot('a')), row(bot('b'))],
      groups: [],
      departments: [],
      pins,
      search: '',
      category: 'all',
    })[0];
    if (section?.kind !== 'pinned') {
      throw new Error('no pinned section');
    }
    return section.items;
  };

  it('places each shown pin by its index among all pins', () => {
    expect(shown().map((item) => item.at)).toEqual([1, 2]);
    expect([pinPlace(shown(), 0), pinPlace(shown(), 1)]).toEqual([
      { at: 1, before: undefined, after: 2 },
      { at: 2, before: 1, after: undefined },
    ]);
  });

  it('moves the last shown pin above the shown one before it, not above a hidden pin', () => {
    const place = pinPlace(shown(), 1);
    const moved = movePin(pins, place?.at ?? -1, place?.before ?? -1);
    expect(moved.map((p) => p.id)).toEqual(['gone', 'b', 'a']);
  });
});
