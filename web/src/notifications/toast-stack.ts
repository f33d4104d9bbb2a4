// The notification toasts on screen: at most three, newest last.
import type { WireNotification } from './records.ts';

/** Toasts shown at once. */
export const MAX_TOASTS = 3;
/** How long a toast stays, in milliseconds. */
export const TOAST_MS = 6000;

/** The stack with `n` shown: a toast of the same id is replaced, and the oldest goes when full. */
export function pushToast(
  stack: readonly WireNotification[],
  n: WireNotification,
): readonly WireNotification[] {
  const next = [...stack.filter((t) => t.id !== n.id), n];
  return next.slice(Math.max(0, next.length - MAX_TOASTS));
}

/** The stack without the toast of `id`. */
export function dropToast(
  stack: readonly WireNotification[],
  id: string,
): readonly WireNotification[] {
  return stack.filter((t) => t.id !== id);
}
