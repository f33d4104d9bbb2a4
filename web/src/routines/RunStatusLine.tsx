// The line above a routine's composer while a run is active: how the run stands, and Stop.
import { useState } from 'react';
import type { ConversationViewModel } from '../conversations/use-conversation.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { routinesApi } from '../lib/api/routines.ts';
import { Button } from '../ui/Button.tsx';
import { isActive, RUN_STATUS, type Routine } from './routine.ts';

/** Props of {@link RunStatusLine}. */
export interface RunStatusLineProps {
  readonly routine: Routine;
  readonly view: Pick<ConversationViewModel, 'streaming' | 'stop'>;
}

/**
 * While the routine's run is active: its status and a Stop button. A streaming run is stopped
 * through the socket; otherwise the stop endpoint is called, and "Stopping…" stays until the
 * latest run's id or status changes.
 */
export function RunStatusLine({ routine, view }: RunStatusLineProps) {
  const run = routine.lastRun;
  const runKey = run === null ? '' : `${run.id}:${run.status}`;
  const [stoppingKey, setStoppingKey] = useState<string | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);
  if (run === null || !isActive(run)) {
    return null;
  }
  const stopping = stoppingKey === runKey;
  const stop = (): void => {
    setError(undefined);
    if (view.streaming && view.stop()) {
      return;
    }
    setStoppingKey(runKey);
    routinesApi.stop(routine.id).catch((failure: unknown) => {
      setStoppingKey(undefined);
      setError(errorMessage(failure));
    });
  };
  return (
    <div className="korvi-routine-run-line" role="status">
      <span className={`korvi-routines-tone-${RUN_STATUS[run.status].tone}`}>
        {RUN_STATUS[run.status].label}
      </span>
      <Button variant="ghost" title="Stop this run" disabled={stopping} onClick={stop}>
        {stopping ? 'Stopping…' : 'Stop'}
      </Button>
      {error !== undefined && <span className="korvi-routines-problem">{error}</span>}
    </div>
  );
}
