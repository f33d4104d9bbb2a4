// Where a new notification goes: a toast, a desktop notification, or straight to read.
import type { WireNotification } from './records.ts';

/** What to do with one new notification. */
export interface Route {
  readonly toast: boolean;
  readonly system: boolean;
  /** Mark it read at once: the person is looking at what it is about. */
  readonly seen: boolean;
}

/** Decides for `n` given window focus and the bot whose chat is on screen, if any. */
export function routeNotification(
  n: WireNotification,
  focused: boolean,
  chatOnScreen: string | undefined,
): Route {
  const aboutRoutine = n.data?.screen === 'routine';
  const agent = n.agent_id ?? undefined;
  if (
    focused &&
    !aboutRoutine &&
    agent !== undefined &&
    agent !== '' &&
    chatOnScreen !== undefined &&
    agent === chatOnScreen
  ) {
    // A reply read on screen stays unread here: reading the chat itself marks it.
    return { toast: false, system: false, seen: n.kind !== 'reply' };
  }
  if (focused) {
    return { toast: true, system: false, seen: false };
  }
  return { toast: false, system: true, seen: false };
}
