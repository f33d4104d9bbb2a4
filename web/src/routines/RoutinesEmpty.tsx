import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import { Button } from '../ui/Button.tsx';

// What a routine can be, shown before there is any; worded as the list would word them.
const EXAMPLES = [
  { name: 'Send me what needs me today', when: 'Weekdays · 8:00 AM' },
  { name: 'Recap the week for the team', when: 'Fridays · 5:00 PM' },
  { name: "Draft this month's invoices", when: 'Last day · 6:00 PM' },
] as const;

/** Props of {@link RoutinesEmpty}. */
export interface RoutinesEmptyProps {
  readonly hasBots: boolean;
  readonly onNewRoutine: () => void;
  readonly onHire: () => void;
}

/** The routines section before the workspace has any routine. */
export function RoutinesEmpty({ hasBots, onNewRoutine, onHire }: RoutinesEmptyProps) {
  return (
    <div className="korvi-routines-empty">
      <Face color={colorReference('chief')} expression="resting" size={64} />
      <h3>No routines yet</h3>
      <p>
        A routine is a job one of your bots does on a schedule, without being asked. You hear when
        it&apos;s done, or when it needs you.
      </p>
      <ul className="korvi-routines-examples" aria-label="Examples">
        {EXAMPLES.map((example) => (
          <li key={example.name}>
            <span>{example.name}</span>
            <span className="korvi-routines-muted">{example.when}</span>
          </li>
        ))}
      </ul>
      {hasBots ? (
        <Button variant="primary" onClick={onNewRoutine}>
          New routine
        </Button>
      ) : (
        <>
          <p>Hire a bot first; then give it a routine.</p>
          <Button variant="primary" onClick={onHire}>
            Hire a bot
          </Button>
        </>
      )}
    </div>
  );
}
