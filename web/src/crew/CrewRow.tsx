import { Tooltip } from '../ui/Tooltip.tsx';
import type { CrewRow as Row } from './arrange.ts';
import { botExpression, statusLabel, type Expression } from '../faces/expressions.ts';
import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import type { BotActivity } from './activity.ts';
import { crewTime } from './format.ts';

/** Props of {@link CrewRowView}. */
export interface CrewRowProps {
  readonly row: Row;
  readonly expression: Expression;
  readonly active: boolean;
  readonly collapsed: boolean;
  readonly onSelect: (id: string) => void;
}

/** One bot of the crew list. */
export function CrewRowView({ row, expression, active, collapsed, onSelect }: CrewRowProps) {
  const { bot } = row;
  const status = statusLabel(expression);
  const color = colorReference(bot.icon);
  if (collapsed) {
    return (
      <button
        type="button"
        className="korvi-crew-face-only"
        aria-current={active ? 'true' : undefined}
        aria-label={bot.name}
        onClick={() => {
          onSelect(bot.id);
        }}
      >
        <Face color={color} expression={expression} size={36} />
      </button>
    );
  }
  return (
    <button
      type="button"
      className="korvi-crew-row"
      aria-current={active ? 'true' : undefined}
      aria-label={bot.name}
      data-expression={expression}
      onClick={() => {
        onSelect(bot.id);
      }}
    >
      <Face color={color} expression={expression} size={40} />
      <span className="korvi-crew-row-text">
        <span className="korvi-crew-row-top">
          <span className="korvi-crew-name">{bot.name}</span>
          {bot.title === '' ? null : <span className="korvi-crew-tag">{bot.title}</span>}
          {bot.upgrade_available === true ? (
            <Tooltip text="Its template has a newer version. Open its profile to upgrade.">
              <span className="korvi-crew-tag korvi-crew-upgrade">Upgrade</span>
            </Tooltip>
          ) : null}
          <span className={status === undefined ? 'korvi-crew-time' : 'korvi-crew-status'}>
            {status ?? (row.lastAt === undefined ? '' : crewTime(row.lastAt))}
          </span>
        </span>
        <span className="korvi-crew-preview">
          {bot.category === undefined ? '' : `${bot.category.name} · `}
          {row.message}
        </span>
      </span>
    </button>
  );
}

/** The expression of a bot from its summary. */
export function rowExpression(summary: BotActivity | undefined): Expression {
  return botExpression(summary?.activity);
}
