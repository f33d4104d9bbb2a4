// Timers further away than the platform's timers can count.

/** The longest delay `setTimeout` takes; anything longer fires at once. */
export const MAX_TIMEOUT_MS = 2 ** 31 - 1;

/**
 * Calls `run` after `ms` milliseconds, however far away that is: a longer delay is waited out in
 * steps the platform can count. Answers the function that cancels it.
 */
export function setLongTimeout(run: () => void, ms: number): () => void {
  const due = Date.now() + Math.max(0, ms);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const wait = (): void => {
    const left = due - Date.now();
    timer =
      left > MAX_TIMEOUT_MS ? setTimeout(wait, MAX_TIMEOUT_MS) : setTimeout(run, Math.max(0, left));
  };
  wait();
  return () => {
    clearTimeout(timer);
  };
}
