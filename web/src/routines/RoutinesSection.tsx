import { useMemo, useState, type ReactNode } from 'react';
import { useCrew } from '../crew/crew-store.ts';
import type { WireAgent } from '../lib/api/agents.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { routinesApi } from '../lib/api/routines.ts';
import { Button } from '../ui/Button.tsx';
import { Notice } from '../ui/Notice.tsx';
import { NewRoutineDialog } from './NewRoutineDialog.tsx';
import type { Routine } from './routine.ts';
import { RoutinePanel } from './RoutinePanel.tsx';
import { RoutinesEmpty } from './RoutinesEmpty.tsx';
import { RoutinesTable } from './RoutinesTable.tsx';
import { useRoutines, type Routines } from './use-routines.ts';
import './routines.css';

/** Props of {@link RoutinesSection}. */
export interface RoutinesSectionProps {
  readonly workspaceId: string;
  /** Takes the person to where bots are hired. */
  readonly onHire: () => void;
  /** A routine to open, as a notification or an approval asked; `at` tells two asks apart. */
  readonly focus?:
    | { readonly routineId: string; readonly turnId?: string | undefined; readonly at: number }
    | undefined;
  /** Puts the open routine's panel in a frame named `label` (the screen's resizable one). */
  readonly panelFrame?: ((label: string, panel: ReactNode) => ReactNode) | undefined;
}

/** The routines section: the workspace's routines, or what a routine is while there are none. */
export default function RoutinesSection({
  workspaceId,
  onHire,
  focus,
  panelFrame,
}: RoutinesSectionProps) {
  const routines = useRoutines(workspaceId);
  const crew = useCrew(workspaceId);
  const [switchError, setSwitchError] = useState<string | undefined>(undefined);
  const [creating, setCreating] = useState(false);
  const [openId, setOpenId] = useState<string | undefined>(focus?.routineId);
  // Each new ask opens its routine, even over a panel the person opened meanwhile.
  const [focusAt, setFocusAt] = useState(focus?.at);
  if (focus !== undefined && focus.at !== focusAt) {
    setFocusAt(focus.at);
    setOpenId(focus.routineId);
  }
  // A routine deleted here or elsewhere takes its panel with it.
  const open = routines.list.find((routine) => routine.id === openId);
  const onNewRoutine = (): void => {
    setCreating(true);
  };
  const bots = useMemo(() => new Map(crew.agents.map((bot) => [bot.id, bot])), [crew.agents]);
  const hasBots = crew.agents.length > 0;
  const toggle = (routine: Routine, on: boolean): void => {
    setSwitchError(undefined);
    void routines.store.setEnabled(routine, on).then(setSwitchError);
  };
  const panelOf = (routine: Routine, framed: boolean): ReactNode => (
    <RoutinePanel
      key={routine.id}
      workspaceId={workspaceId}
      focus={focus?.routineId === routine.id ? focus : undefined}
      routine={routine}
      bots={crew.agents}
      store={routines.store}
      framed={framed}
      onClose={() => {
        setOpenId(undefined);
      }}
    />
  );
  return (
    <section className="korvi-routines" aria-labelledby="korvi-routines-title">
      <header className="korvi-routines-header">
        <div>
          <h2 id="korvi-routines-title">Routines</h2>
          <p className="korvi-routines-muted">
            Jobs your crew runs for you on a schedule, without being asked.
          </p>
        </div>
        {hasBots && routines.list.length > 0 && (
          <Button variant="primary" onClick={onNewRoutine}>
            New routine
          </Button>
        )}
      </header>
      <div className="korvi-routines-layout">
        <div className="korvi-routines-main">
          <RoutinesBody
            routines={routines}
            openId={open?.id}
            onToggle={(id) => {
              setOpenId((current) => (current === id ? undefined : id));
            }}
            hasBots={hasBots}
            bots={bots}
            switchError={switchError}
            onSwitch={toggle}
            onHire={onHire}
            onNewRoutine={onNewRoutine}
          />
        </div>
        {open !== undefined &&
          (panelFrame === undefined
            ? panelOf(open, false)
            : panelFrame(`${open.name} routine`, panelOf(open, true)))}
      </div>
      {creating && (
        <NewRoutineDialog
          bots={crew.agents}
          create={(fields) => routinesApi.create(workspaceId, fields)}
          onCreated={(routine) => {
            routines.store.added(routine);
            setCreating(false);
            setOpenId(routine.id);
          }}
          onClose={() => {
            setCreating(false);
          }}
        />
      )}
    </section>
  );
}

interface BodyProps {
  readonly routines: Routines;
  readonly hasBots: boolean;
  readonly bots: ReadonlyMap<string, WireAgent>;
  readonly switchError: string | undefined;
  readonly openId: string | undefined;
  readonly onToggle: (id: string) => void;
  readonly onSwitch: (routine: Routine, on: boolean) => void;
  readonly onHire: () => void;
  readonly onNewRoutine: () => void;
}

// Loading, its failure, the empty state or the table, below the section's header.
function RoutinesBody({
  routines,
  hasBots,
  bots,
  switchError,
  openId,
  onToggle,
  onSwitch,
  onHire,
  onNewRoutine,
}: BodyProps) {
  if (!routines.loaded) {
    if (routines.error === undefined) {
      return <p className="korvi-routines-muted">Loading routines…</p>;
    }
    return (
      <div className="korvi-routines-failed">
        <Notice tone="problem">{errorMessage(routines.error)}</Notice>
        <Button onClick={() => void routines.store.reload()}>Try again</Button>
      </div>
    );
  }
  if (routines.list.length === 0) {
    return <RoutinesEmpty hasBots={hasBots} onHire={onHire} onNewRoutine={onNewRoutine} />;
  }
  return (
    <>
      {switchError !== undefined && <Notice tone="problem">{switchError}</Notice>}
      <RoutinesTable
        routines={routines.list}
        bots={bots}
        now={new Date()}
        onSwitch={onSwitch}
        openId={openId}
        onToggle={onToggle}
      />
    </>
  );
}
