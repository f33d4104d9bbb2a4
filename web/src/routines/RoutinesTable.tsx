import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import type { WireAgent } from '../lib/api/agents.ts';
import { Switch } from '../ui/Switch.tsx';
import { routineExpression } from './look.ts';
import { lastRunWording, RUN_STATUS, type Routine } from './routine.ts';
import { nextRunWording, scheduleWording } from './schedule/wording.ts';

/** Props of {@link RoutinesTable}. */
export interface RoutinesTableProps {
  readonly routines: readonly Routine[];
  readonly bots: ReadonlyMap<string, WireAgent>;
  readonly now: Date;
  readonly onSwitch: (routine: Routine, on: boolean) => void;
  /** The routine whose panel is open. */
  readonly openId: string | undefined;
  /** Opens a routine's panel, or closes it when it is the open one. */
  readonly onToggle: (id: string) => void;
}

/** The workspace's routines, one row each, with their schedule, runs and switch. */
export function RoutinesTable({
  routines,
  bots,
  now,
  onSwitch,
  openId,
  onToggle,
}: RoutinesTableProps) {
  return (
    <table className="korvi-routines-table">
      <thead>
        <tr>
          <th scope="col">Routine</th>
          <th scope="col">When</th>
          <th scope="col">Next run</th>
          <th scope="col">Last run</th>
          <th scope="col">On</th>
        </tr>
      </thead>
      <tbody>
        {routines.map((routine) => {
          const bot = bots.get(routine.agentId);
          const tone =
            routine.lastRun === null ? 'neutral' : RUN_STATUS[routine.lastRun.status].tone;
          return (
            <tr
              key={routine.id}
              tabIndex={0}
              aria-selected={routine.id === openId}
              className="korvi-routines-row"
              onClick={() => {
                onToggle(routine.id);
              }}
              onKeyDown={(event) => {
                if (
                  event.target === event.currentTarget &&
                  (event.key === 'Enter' || event.key === ' ')
                ) {
                  event.preventDefault();
                  onToggle(routine.id);
                }
              }}
            >
              <td>
                <div className="korvi-routines-name">
                  <Face
                    color={colorReference(bot?.icon ?? 'chief')}
                    expression={routineExpression(routine)}
                    size={28}
                  />
                  <div>
                    <div>{routine.name}</div>
                    <div className="korvi-routines-muted">{bot?.name ?? 'Bot removed'}</div>
                  </div>
                </div>
              </td>
              <td>{scheduleWording(routine.schedule)}</td>
              <td>{nextRunWording(routine, now)}</td>
              <td className={`korvi-routines-tone-${tone}`}>{lastRunWording(routine, now)}</td>
              {/* The switch changes the routine, not which panel is open. */}
              <td
                onClick={(event) => {
                  event.stopPropagation();
                }}
                onKeyDown={(event) => {
                  event.stopPropagation();
                }}
              >
                <Switch
                  label={`${routine.name} on`}
                  hideLabel
                  checked={routine.enabled}
                  onCheckedChange={(on) => {
                    onSwitch(routine, on);
                  }}
                />
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
