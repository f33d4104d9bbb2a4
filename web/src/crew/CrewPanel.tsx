import Search from 'lucide-react/icons/search';
import { useMemo, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import type { Role } from '../lib/api/organizations.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import type { MenuEntry } from '../ui/Menu.tsx';
import {
  arrange,
  categoryChips,
  crewOrder,
  pinPlace,
  previewLine,
  type CrewRow,
  type PinPlace,
  type Section,
} from './arrange.ts';
import { useCrew } from './crew-store.ts';
import { useBotActivities } from './activity.ts';
import { CrewRowView, rowExpression } from './CrewRow.tsx';
import { DepartmentDialog } from './DepartmentDialog.tsx';
import { GroupRow } from './GroupRow.tsx';
import { Face } from '../faces/Face.tsx';
import { ItemMenu } from './ItemMenu.tsx';
import { useSpaces, type Spaces } from './spaces-store.ts';
import type { PinKind, WireDepartment, WireGroup } from './wire.ts';
import './crew.css';

/** Props of {@link CrewPanel}. */
export interface CrewPanelProps {
  readonly workspaceId: string;
  readonly role: Role;
  /** The bot (or `group:` + group id) whose conversation is shown, if any. */
  readonly activeId: string | undefined;
  readonly onSelect: (id: string) => void;
  /** Drawn 68 pixels wide: faces only. */
  readonly collapsed: boolean;
  /** Opens the command palette from the search box's button. */
  readonly onOpenPalette?: () => void;
}

/** The crew list of the crew section's side panel. */
export default function CrewPanel({
  workspaceId,
  activeId,
  onSelect,
  collapsed,
  onOpenPalette,
}: CrewPanelProps) {
  const crew = useCrew(workspaceId);
  const spaces = useSpaces(workspaceId);
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('all');
  const [renaming, setRenaming] = useState<WireDepartment | undefined>(undefined);
  const [deleting, setDeleting] = useState<WireDepartment | undefined>(undefined);
  const [folded, setFolded] = useState<ReadonlySet<string>>(new Set());

  const ids = useMemo(() => crew.agents.map((bot) => bot.id), [crew.agents]);
  const summaryList = useBotActivities(ids);
  const summaries = useMemo(
    () => new Map(ids.map((id, i) => [id, summaryList[i]])),
    [ids, summaryList],
  );
  const rows: CrewRow[] = useMemo(
    () =>
      crew.agents.map((bot) => {
        const last = summaries.get(bot.id)?.lastLine;
        return { bot, lastAt: last?.at, message: previewLine(bot, last) };
      }),
    [crew.agents, summaries],
  );
  const chips = categoryChips(crew.agents);
  const filter = chips.some((c) => c.key === category) ? category : 'all';
  const sections = arrange({
    rows,
    groups: spaces.groups,
    departments: spaces.departments,
    pins: spaces.pins,
    search,
    category: filter,
  });

  const expressionOf = (id: string) => rowExpression(summaries.get(id));
  const renderRow = (row: CrewRow, pin?: PinPlace) => (
    <ItemMenu
      key={`bot-${row.bot.id}`}
      className="korvi-crew-item"
      label={`More for ${row.bot.name}`}
      entries={itemEntries(spaces, 'bot', row.bot.id, pin)}
    >
      <div
        draggable={pin !== undefined}
        onDragStart={(e) => {
          e.dataTransfer.setData('text/korvi-pin', String(pin?.at));
        }}
        onDragOver={(e) => {
          if (pin !== undefined) {
            e.preventDefault();
          }
        }}
        onDrop={(e) => {
          const from = Number(e.dataTransfer.getData('text/korvi-pin'));
          if (pin !== undefined && !Number.isNaN(from)) {
            void spaces.store.movePin(from, pin.at);
          }
        }}
      >
        <CrewRowView
          row={row}
          expression={expressionOf(row.bot.id)}
          active={activeId === row.bot.id}
          collapsed={collapsed}
          onSelect={onSelect}
        />
      </div>
    </ItemMenu>
  );
  const renderGroup = (group: WireGroup, pin?: PinPlace) => (
    <ItemMenu
      key={`group-${group.id}`}
      className="korvi-crew-item"
      label={`More for ${group.name}`}
      entries={itemEntries(spaces, 'group', group.id, pin)}
    >
      <GroupRow
        group={group}
        agents={crew.agents}
        active={activeId === `group:${group.id}`}
        collapsed={collapsed}
        onSelect={onSelect}
      />
    </ItemMenu>
  );
  const renderDepartment = (
    d: WireDepartment,
    groups: readonly WireGroup[],
    sectionRows: readonly CrewRow[],
    pin?: PinPlace,
  ) => {
    const open = !folded.has(d.id);
    const entries: MenuEntry[] = [
      ...pinEntries(spaces, 'department', d.id, pin),
      ...(spaces.canManageDepartments
        ? [
            { kind: 'separator' as const },
            {
              label: 'Rename',
              onSelect: () => {
                setRenaming(d);
              },
            },
            {
              label: 'Delete department',
              danger: true,
              onSelect: () => {
                setDeleting(d);
              },
            },
          ]
        : []),
    ];
    return (
      <section key={`department-${d.id}`} className="korvi-crew-section" aria-label={d.name}>
        <ItemMenu className="korvi-crew-item" label={`More for ${d.name}`} entries={entries}>
          <button
            type="button"
            className="korvi-crew-heading korvi-crew-department"
            aria-expanded={open}
            onClick={() => {
              setFolded((old) => {
                const next = new Set(old);
                if (open) {
                  next.add(d.id);
                } else {
                  next.delete(d.id);
                }
                return next;
              });
            }}
          >
            {d.name} <span className="korvi-crew-count">{groups.length + sectionRows.length}</span>
          </button>
        </ItemMenu>
        {open ? (
          groups.length + sectionRows.length === 0 ? (
            <p className="korvi-crew-empty-section">Nothing here yet.</p>
          ) : (
            <>
              {groups.map((g) => renderGroup(g))}
              {sectionRows.map((r) => renderRow(r))}
            </>
          )
        ) : null}
      </section>
    );
  };
  const renderSection = (s: Section) => {
    switch (s.kind) {
      case 'pinned':
        return (
          <section key="pinned" className="korvi-crew-section" aria-label="Pinned">
            {collapsed ? null : <h3 className="korvi-crew-heading">Pinned</h3>}
            {s.items.map((item, index) =>
              item.kind === 'bot'
                ? renderRow(item.row, pinPlace(s.items, index))
                : item.kind === 'group'
                  ? renderGroup(item.group, pinPlace(s.items, index))
                  : renderDepartment(
                      item.department,
                      item.groups,
                      item.rows,
                      pinPlace(s.items, index),
                    ),
            )}
          </section>
        );
      case 'department':
        return renderDepartment(s.department, s.groups, s.rows);
      case 'groups':
        return (
          <section key="groups" className="korvi-crew-section" aria-label="Groups">
            {collapsed ? null : <h3 className="korvi-crew-heading">Groups</h3>}
            {s.groups.map((g) => renderGroup(g))}
          </section>
        );
      case 'bots':
        return (
          <section key="bots" className="korvi-crew-section" aria-label="Bots">
            {collapsed ? null : <h3 className="korvi-crew-heading">Bots</h3>}
            {s.rows.map((r) => renderRow(r))}
          </section>
        );
      default:
        return (
          <div key="flat">
            {s.groups.map((g) => renderGroup(g))}
            {s.rows.map((r) => renderRow(r))}
            {s.groups.length + s.rows.length === 0 && crew.agents.length > 0 ? (
              <p className="korvi-crew-empty-section">
                {search.trim() !== '' ? 'No bots match your search.' : 'No bots in this category.'}
              </p>
            ) : null}
          </div>
        );
    }
  };

  let body;
  if (collapsed) {
    // The narrow strip shows the bots' faces in crew order, nothing else.
    body = <div className="korvi-crew-strip">{crewOrder(rows).map((r) => renderRow(r))}</div>;
  } else if (!crew.loaded) {
    body =
      crew.error === undefined ? (
        <p className="korvi-crew-loading">Loading your crew…</p>
      ) : (
        <div className="korvi-crew-failed" role="alert">
          <h3>Your crew didn't load</h3>
          <p>{errorMessage(crew.error)}</p>
          <Button onClick={() => void crew.store.list.reload()}>Try again</Button>
        </div>
      );
  } else if (crew.agents.length === 0 && spaces.groups.length === 0) {
    body = (
      <div className="korvi-crew-none">
        <Face color="chief" expression="resting" size={64} />
        <h3>No bots yet</h3>
        <p>Hire a bot for a job you'd rather not do yourself. It shows up here.</p>
      </div>
    );
  } else {
    body = sections.map(renderSection);
  }

  return (
    <nav aria-label="Crew list" className="korvi-crew" data-collapsed={collapsed}>
      {collapsed ? null : (
        <div className="korvi-crew-tools">
          <div className="korvi-crew-search">
            <Search size={14} aria-hidden />
            <input
              type="search"
              aria-label="Search bots"
              placeholder="Search bots"
              value={search}
              onChange={(e) => {
                setSearch(e.target.value);
              }}
            />
            {onOpenPalette === undefined ? null : (
              <button type="button" className="korvi-crew-palette" onClick={onOpenPalette}>
                Ctrl K
              </button>
            )}
          </div>
          {chips.length === 0 ? null : (
            <div className="korvi-crew-chips" role="group" aria-label="Filter by category">
              {chips.map((chip) => (
                <button
                  key={chip.key}
                  type="button"
                  aria-pressed={filter === chip.key}
                  onClick={() => {
                    setCategory(chip.key);
                  }}
                >
                  {chip.name} {chip.count}
                </button>
              ))}
            </div>
          )}
        </div>
      )}
      <div className="korvi-crew-rows">{body}</div>
      {renaming === undefined ? null : (
        <DepartmentDialog
          open
          onOpenChange={(open) => {
            if (!open) {
              setRenaming(undefined);
            }
          }}
          initialName={renaming.name}
          onSave={(name) => spaces.store.renameDepartment(renaming.id, name)}
        />
      )}
      <ConfirmDialog
        open={deleting !== undefined}
        onOpenChange={(open) => {
          if (!open) {
            setDeleting(undefined);
          }
        }}
        title={`Delete ${deleting?.name ?? ''}?`}
        text="Its bots and groups stay, outside any department, for everyone in the workspace."
        confirmLabel="Delete department"
        busyLabel="Deleting…"
        onConfirm={() => spaces.store.deleteDepartment(deleting?.id ?? '')}
      />
    </nav>
  );
}

function pinEntries(spaces: Spaces, kind: PinKind, id: string, pin?: PinPlace): MenuEntry[] {
  if (!spaces.isPinned(kind, id)) {
    return [{ label: 'Pin to top', onSelect: () => void spaces.store.pin(kind, id) }];
  }
  const entries: MenuEntry[] = [
    { label: 'Unpin', onSelect: () => void spaces.store.unpin(kind, id) },
  ];
  // Moves pass the neighbouring pin that is shown; the store orders all pins, shown or not.
  const before = pin?.before;
  const after = pin?.after;
  if (pin !== undefined && before !== undefined) {
    entries.push({
      label: 'Move up',
      onSelect: () => void spaces.store.movePin(pin.at, before),
    });
  }
  if (pin !== undefined && after !== undefined) {
    entries.push({
      label: 'Move down',
      onSelect: () => void spaces.store.movePin(pin.at, after),
    });
  }
  return entries;
}

function itemEntries(
  spaces: Spaces,
  kind: 'bot' | 'group',
  id: string,
  pin?: PinPlace,
): MenuEntry[] {
  const entries = pinEntries(spaces, kind, id, pin);
  if (!spaces.canManageDepartments) {
    return entries;
  }
  const current = spaces.departments.find((d) =>
    (kind === 'bot' ? d.bot_ids : d.group_ids).includes(id),
  );
  const moves: MenuEntry[] = spaces.departments
    .filter((d) => d.id !== current?.id)
    .map((d) => ({
      label: `Move to ${d.name}`,
      onSelect: () => void spaces.store.moveToDepartment(kind, id, d.id),
    }));
  if (current !== undefined) {
    moves.push({
      label: `Remove from ${current.name}`,
      onSelect: () => void spaces.store.moveToDepartment(kind, id, undefined),
    });
  }
  return moves.length === 0 ? entries : [...entries, { kind: 'separator' }, ...moves];
}
