import { colorReference } from '../faces/look.ts';
import { Face } from '../faces/Face.tsx';
import type { WireAgent, WireGroup } from './wire.ts';

/** Props of {@link GroupFaces}. */
export interface GroupFacesProps {
  readonly group: WireGroup;
  /** The crew, for each bot's look. */
  readonly agents: readonly WireAgent[];
  readonly size: number;
}

/** Up to four of a group's bots' faces, overlapping. */
export function GroupFaces({ group, agents, size }: GroupFacesProps) {
  return (
    <span className="korvi-group-faces" aria-hidden>
      {group.bots.slice(0, 4).map((b) => (
        <Face
          key={b.id}
          color={colorReference(agents.find((a) => a.id === b.id)?.icon)}
          size={size}
          still
        />
      ))}
    </span>
  );
}

/** The line under a group's name: its bots, and its people when more than one. */
export function groupSummary(group: WireGroup): string {
  const bots = group.bots.map((b) => b.name).join(', ');
  return group.people.length > 1 ? `${bots} · ${String(group.people.length)} people` : bots;
}

/** Props of {@link GroupRow}. */
export interface GroupRowProps {
  readonly group: WireGroup;
  readonly agents: readonly WireAgent[];
  readonly active: boolean;
  readonly collapsed: boolean;
  readonly onSelect: (id: string) => void;
}

/** A group's entry in the crew list. */
export function GroupRow({ group, agents, active, collapsed, onSelect }: GroupRowProps) {
  const select = (): void => {
    onSelect(`group:${group.id}`);
  };
  return (
    <button
      type="button"
      className={collapsed ? 'korvi-crew-face-only' : 'korvi-crew-row korvi-crew-group'}
      aria-current={active ? 'true' : undefined}
      aria-label={group.name}
      onClick={select}
    >
      <GroupFaces group={group} agents={agents} size={collapsed ? 18 : 20} />
      {!collapsed && (
        <span className="korvi-crew-row-text">
          <span className="korvi-crew-row-top">
            <span className="korvi-crew-name">{group.name}</span>
            <span className="korvi-crew-tag">Group</span>
          </span>
          <span className="korvi-crew-preview">{groupSummary(group)}</span>
        </span>
      )}
    </button>
  );
}
