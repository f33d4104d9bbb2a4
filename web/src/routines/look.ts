// How a routine's face looks: the bot's colour and the expression the routine's state calls for.
import type { Expression } from '../faces/expressions.ts';
import { isActive, type Routine } from './routine.ts';

/** The expression of a routine's face. */
export function routineExpression(routine: Routine): Expression {
  if (routine.lastRun?.status === 'waiting') {
    return 'needs-you';
  }
  if (isActive(routine.lastRun)) {
    return 'working';
  }
  if (!routine.enabled) {
    return routine.pausedReason === 'failures' ? 'stuck' : 'resting';
  }
  return 'idle';
}
