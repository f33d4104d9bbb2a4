// Cancellation shared by the request and its body stream.
import { errorText, invoke } from './invoke.ts';

/** The message every cancelled shell request fails with. */
export const REQUEST_CANCELLED = 'Request cancelled';

/** The failure of a cancelled request, shaped like the browser's own fetch abort. */
export function cancelledError(): DOMException {
  return new DOMException(REQUEST_CANCELLED, 'AbortError');
}

/** The failure of a request the shell could not carry out, shaped like a fetch network error. */
export function networkError(reason: unknown): TypeError {
  return reason instanceof TypeError ? reason : new TypeError(errorText(reason));
}

/** Tells the shell to drop a native request; the request is abandoned either way. */
export function cancelNative(rid: number): void {
  invoke('http.fetch_cancel', { rid }).catch(() => {
    // The request may already be finished on the native side, which is what cancelling wants.
  });
}

/**
 * Waits for a step of the exchange, failing at once with the cancelled error if the signal fires
 * first; onAbort then releases what the step was waiting on.
 */
export function untilAborted<T>(
  step: Promise<T>,
  signal: AbortSignal | undefined,
  onAbort: () => void,
): Promise<T> {
  if (signal === undefined) {
    return step;
  }
  if (signal.aborted) {
    onAbort();
    return Promise.reject(cancelledError());
  }
  let abort = (): void => undefined;
  const cancelled = new Promise<never>((_resolve, reject) => {
    abort = () => {
      onAbort();
      reject(cancelledError());
    };
  });
  signal.addEventListener('abort', abort, { once: true });
  return Promise.race([step, cancelled]).finally(() => {
    signal.removeEventListener('abort', abort);
  });
}
