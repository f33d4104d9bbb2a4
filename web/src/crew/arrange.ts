// Ordering, filtering and sectioning of the crew list, and the pin and department list updates.
import type { WireAgent, WireDepartment, WireGroup, WirePin, PinKind } from './wire.ts';

/** A bot with what its row needs from its conversation. */
export interface CrewRow {
  readonly bot: WireAgent;
  /** Time of the last message with text, if any. */
  readonly lastAt: number | undefined;
  /** The preview line: last message (with "You: "), else first instruction line, else title. */
  readonly message: string;
}

/** The time a bot is ordered by: its latest activity, else when it was hired. */
export function activityTime(row: CrewRow): number {
  const chat = row.bot.last_chat_at === undefined ? NaN : Date.parse(row.bot.last_chat_at);
  const times = [row.lastAt ?? NaN, chat].filter((t) => !Number.isNaN(t));
  return times.length > 0 ? Math.max(...times) : Date.parse(row.bot.created_at);
}

/** Bots newest activity first. */
export function crewOrder(rows: readonly CrewRow[]): CrewRow[] {
  return [...rows].sort((a, b) => activityTime(b) - activityTime(a));
}

/** The preview line of a row. */
export function previewLine(
  bot: WireAgent,
  last: { readonly text: string; readonly fromPerson: boolean } | undefined,
): string {
  if (last !== undefined) {
    return `${last.fromPerson ? 'You: ' : ''}${last.text}`;
  }
  const first = bot.instruction.trim().split('\n')[0]?.trim() ?? '';
  return first !== '' ? first : bot.title;
}

/** A category chip. */
export interface Chip {
  readonly key: string;
  readonly name: string;
  readonly count: number;
}

/** "All", the categories by name, then "Other"; none unless at least two besides "All". */
export function categoryChips(bots: readonly WireAgent[]): Chip[] {
  const byKey = new Map<string, Chip>();
  let other = 0;
  for (const bot of bots) {
    if (bot.category === undefined) {
      other += 1;
      continue;
    }
    const chip = byKey.get(bot.category.key);
    byKey.set(bot.category.key, {
      key: bot.category.key,
      name: chip?.name ?? bot.category.name,
      count: (chip?.count ?? 0) + 1,
    });
  }
  const chips = [...byKey.values()].sort((a, b) => a.name.localeCompare(b.name));
  if (other > 0) {
    chips.push({ key: 'other', name: 'Other', count: other });
  }
  return chips.length >= 2 ? [{ key: 'all', name: 'All', count: bots.length }, ...chips] : [];
}

function inCategory(bot: WireAgent, filter: string): boolean {
  return filter === 'all' || (bot.category?.key ?? 'other') === filter;
}

/** A section of the arranged list. */
export type Section =
  | { readonly kind: 'pinned'; readonly items: readonly PinnedItem[] }
  | {
      readonly kind: 'department';
      readonly department: WireDepartment;
      readonly groups: readonly WireGroup[];
      readonly rows: readonly CrewRow[];
    }
  | { readonly kind: 'groups'; readonly groups: readonly WireGroup[] }
  | { readonly kind: 'bots'; readonly rows: readonly CrewRow[] }
  | {
      readonly kind: 'flat';
      readonly groups: readonly WireGroup[];
      readonly rows: readonly CrewRow[];
    };

/**
 * A pin whose target still exists, with `at`, its index among all the pins in order: pins whose
 * target is gone or filtered out are not shown, but the store orders every pin.
 */
export type PinnedItem = { readonly at: number } & (
  | { readonly kind: 'bot'; readonly row: CrewRow }
  | { readonly kind: 'group'; readonly group: WireGroup }
  | {
      readonly kind: 'department';
      readonly department: WireDepartment;
      readonly groups: readonly WireGroup[];
      readonly rows: readonly CrewRow[];
    }
);

/** Everything the arrangement reads. */
export interface ArrangeInput {
  readonly rows: readonly CrewRow[];
  readonly groups: readonly WireGroup[];
  readonly departments: readonly WireDepartment[];
  readonly pins: readonly WirePin[];
  readonly search: string;
  readonly category: string;
}

/** The crew list's sections, or one flat section while searching or filtering. */
export function arrange(input: ArrangeInput): Section[] {
  const ordered = crewOrder(input.rows);
  const search = input.search.trim().toLowerCase();
  const { groups, departments, pins } = input;
  const sectioned =
    search === '' &&
    input.category === 'all' &&
    (groups.length > 0 || departments.length > 0 || pins.length > 0);
  if (!sectioned) {
    const matches = (text: string | undefined): boolean =>
      (text ?? '').toLowerCase().includes(search) && text !== undefined;
    return [
      {
        kind: 'flat',
        groups: input.category === 'all' ? groups.filter((g) => matches(g.name)) : [],
        rows: ordered.filter(
          (r) =>
            inCategory(r.bot, input.category) &&
            (matches(r.bot.name) || matches(r.message) || matches(r.bot.category?.name)),
        ),
      },
    ];
  }
  const pinned = (kind: PinKind, id: string): boolean =>
    pins.some((p) => p.kind === kind && p.id === id);
  const byBot = new Map(ordered.map((r) => [r.bot.id, r]));
  const byGroup = new Map(groups.map((g) => [g.id, g]));
  const contents = (d: WireDepartment) => ({
    groups: groups.filter((g) => d.group_ids.includes(g.id) && !pinned('group', g.id)),
    rows: ordered.filter((r) => d.bot_ids.includes(r.bot.id) && !pinned('bot', r.bot.id)),
  });
  const items: PinnedItem[] = [];
  for (const [at, pin] of [...pins].sort((a, b) => a.position - b.position).entries()) {
    if (pin.kind === 'bot') {
      const row = byBot.get(pin.id);
      if (row !== undefined) {
        items.push({ at, kind: 'bot', row });
      }
    } else if (pin.kind === 'group') {
      const group = byGroup.get(pin.id);
      if (group !== undefined) {
        items.push({ at, kind: 'group', group });
      }
    } else {
      const department = departments.find((d) => d.id === pin.id);
      if (department !== undefined) {
        items.push({ at, kind: 'department', department, ...contents(department) });
      }
    }
  }
  const placedBots = new Set(departments.flatMap((d) => d.bot_ids));
  const placedGroups = new Set(departments.flatMap((d) => d.group_ids));
  const sections: Section[] = [];
  if (items.length > 0) {
    sections.push({ kind: 'pinned', items });
  }
  for (const department of sortDepartments(departments)) {
    if (!pinned('department', department.id)) {
      sections.push({ kind: 'department', department, ...contents(department) });
    }
  }
  const looseGroups = groups.filter((g) => !placedGroups.has(g.id) && !pinned('group', g.id));
  if (looseGroups.length > 0) {
    sections.push({ kind: 'groups', groups: looseGroups });
  }
  const looseRows = ordered.filter((r) => !placedBots.has(r.bot.id) && !pinned('bot', r.bot.id));
  if (looseRows.length > 0) {
    sections.push({ kind: 'bots', rows: looseRows });
  }
  return sections;
}

/** Departments by position, then name. */
export function sortDepartments(list: readonly WireDepartment[]): WireDepartment[] {
  return [...list].sort((a, b) => a.position - b.position || a.name.localeCompare(b.name));
}

/** Puts a department from the service into the list, taking its items out of every other one. */
export function applyDepartment(
  list: readonly WireDepartment[],
  next: WireDepartment,
): WireDepartment[] {
  const others = list
    .filter((d) => d.id !== next.id)
    .map((d) => ({
      ...d,
      bot_ids: d.bot_ids.filter((id) => !next.bot_ids.includes(id)),
      group_ids: d.group_ids.filter((id) => !next.group_ids.includes(id)),
    }));
  return sortDepartments([...others, next]);
}

/** Where a shown pin sits among all pins, and where its shown neighbours sit. */
export interface PinPlace {
  readonly at: number;
  readonly before?: number | undefined;
  readonly after?: number | undefined;
}

/** The place of the shown pin `index` of `items`, for moving it past its shown neighbours. */
export function pinPlace(items: readonly PinnedItem[], index: number): PinPlace | undefined {
  const item = items[index];
  return item === undefined
    ? undefined
    : { at: item.at, before: items[index - 1]?.at, after: items[index + 1]?.at };
}

/** The pins with one moved from one index to another, positions renumbered from 0. */
export function movePin(pins: readonly WirePin[], from: number, to: number): WirePin[] {
  const next = [...pins].sort((a, b) => a.position - b.position);
  const [moved] = next.splice(from, 1);
  if (moved === undefined) {
    return next;
  }
  next.splice(to, 0, moved);
  return next.map((p, position) => ({ ...p, position }));
}
