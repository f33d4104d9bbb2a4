import X from 'lucide-react/icons/x';
import { useState } from 'react';
import { routinesApi } from '../lib/api/routines.ts';
import { useResource } from '../state/use-resource.ts';
import { Tabs } from '../ui/Tabs.tsx';
import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import type { WireAgent } from '../lib/api/agents.ts';
import { Button } from '../ui/Button.tsx';
import { Notice } from '../ui/Notice.tsx';
import { Switch } from '../ui/Switch.tsx';
import { routineExpression } from './look.ts';
import { isActive, runFromWire, type Routine, type Run } from './routine.ts';
import { RoutineActivity, type RunSpot } from './RoutineActivity.tsx';
import { RoutineRuns } from './RoutineRuns.tsx';
import { RoutineSettings } from './RoutineSettings.tsx';
import type { RoutinesStore } from './routines-store.ts';
import { nextRunWording, parseInstant, scheduleWording } from './schedule/wording.ts';

/** The default width of the routine panel, in pixels. */
export const ROUTINE_PANEL_WIDTH = 440;

/** Props of {@link RoutinePanel}. */
export interface RoutinePanelProps {
  readonly workspaceId: string;
  readonly routine: Routine;
  readonly bots: readonly WireAgent[];
  readonly store: RoutinesStore;
  readonly onClose: () => void;
  /** A request to show a run in the activity: the run's turn and when it was asked. */
  readonly focus?: { readonly turnId?: string | undefined; readonly at: number } | undefined;
  /** Set when a resizable frame around the panel names it and sets its width. */
  readonly framed?: boolean;
}

/** The panel of one routine beside the list: its state at a glance and its settings. */
export function RoutinePanel({
  workspaceId,
  routine,
  bots,
  store,
  onClose,
  focus,
  framed = false,
}: RoutinePanelProps) {
  const bot = bots.find((b) => b.id === routine.agentId);
  const botName = bot?.name ?? 'Your bot';
  const [switchError, setSwitchError] = useState<string | undefined>(undefined);
  const [tab, setTab] = useState(focus?.turnId === undefined ? 'settings' : 'activity');
  const [spot, setSpot] = useState<RunSpot | undefined>(undefined);
  // Loaded once as the panel opens; the routine's latest run keeps the newest row live.
  const runs = useResource<readonly Run[]>(`routine-runs:${routine.id}`, async () =>
    (await routinesApi.runs(routine.id)).map(runFromWire),
  );
  const showInActivity = (run: Run, key: number): void => {
    const startedAt = parseInstant(run.startedAt ?? run.createdAt)?.getTime();
    setTab('activity');
    if (startedAt !== undefined) {
      setSpot({ startedAt, key });
    }
  };
  // A focus with a turn shows that run once the runs are there to look it up.
  const [focusShown, setFocusShown] = useState<number | undefined>(undefined);
  if (focus?.turnId !== undefined && focus.at !== focusShown && runs.data !== undefined) {
    setFocusShown(focus.at);
    const run = [...runs.data, ...(routine.lastRun === null ? [] : [routine.lastRun])].find(
      (r) => r.turnId === focus.turnId,
    );
    if (run === undefined) {
      setTab('activity');
    } else {
      showInActivity(run, focus.at);
    }
  }
  const setEnabled = (on: boolean): void => {
    setSwitchError(undefined);
    void store.setEnabled(routine, on).then(setSwitchError);
  };
  const next = nextRunWording(routine, new Date());
  // Framed, the frame is the landmark; alone, the panel is one itself.
  const Frame = framed ? 'div' : 'aside';
  return (
    <Frame
      className="korvi-routine-panel"
      aria-label={framed ? undefined : `${routine.name} routine`}
      style={framed ? undefined : { width: ROUTINE_PANEL_WIDTH }}
    >
      <header className="korvi-routine-panel-header">
        <Face
          color={colorReference(bot?.icon ?? 'chief')}
          expression={routineExpression(routine)}
          size={44}
        />
        <div className="korvi-routine-panel-title">
          <h3>{routine.name}</h3>
          <p className="korvi-routines-muted">
            {botName} · {scheduleWording(routine.schedule)}
          </p>
          <p className="korvi-routines-muted">
            Next: {next}
            {routine.createdByBot && ` · Set up by ${botName} in a chat`}
          </p>
        </div>
        <Switch
          label={`${routine.name} on`}
          hideLabel
          checked={routine.enabled}
          onCheckedChange={setEnabled}
        />
        <Button variant="ghost" aria-label="Close panel" onClick={onClose}>
          <X size={16} aria-hidden />
        </Button>
      </header>
      {switchError !== undefined && <Notice tone="problem">{switchError}</Notice>}
      {!routine.enabled && routine.pausedReason === 'failures' && (
        <div className="korvi-routine-paused" role="status">
          <strong>Turned off after 3 failed runs</strong>
          <p>See what went wrong in Runs, fix it, then turn it back on.</p>
          <Button
            onClick={() => {
              setEnabled(true);
            }}
          >
            Turn on
          </Button>
        </div>
      )}
      <Tabs
        label={`${routine.name} routine`}
        value={tab}
        onValueChange={setTab}
        tabs={[
          {
            value: 'settings',
            label: 'Settings',
            content: (
              <RoutineSettings
                key={routine.id}
                routine={routine}
                bots={bots}
                store={store}
                onRunStarted={() => {
                  setTab('activity');
                }}
              />
            ),
          },
          {
            value: 'activity',
            label: (
              <>
                Activity
                {isActive(routine.lastRun) && (
                  <span className="korvi-routine-live-dot" role="img" aria-label="live" />
                )}
              </>
            ),
            content: (
              <RoutineActivity
                key={routine.id}
                workspaceId={workspaceId}
                routine={routine}
                botName={botName}
                spot={spot}
              />
            ),
          },
          {
            value: 'runs',
            label: 'Runs',
            content: (
              <RoutineRuns
                routine={routine}
                runs={runs}
                onShowInActivity={(run) => {
                  showInActivity(run, Date.now());
                }}
              />
            ),
          },
        ]}
      />
    </Frame>
  );
}
