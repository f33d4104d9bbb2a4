import { shellBridge } from './bridge.ts';

/** What a failed command rejects with: the shell's plain error text. */
export type CommandFailure = string;

const NO_SHELL = 'The desktop shell is not available';
const UNKNOWN = 'Unknown error';

/** Turns whatever a bridge call rejected with into the plain error text it carries. */
export function errorText(reason: unknown): CommandFailure {
  if (typeof reason === 'string') {
    return reason === '' ? UNKNOWN : reason;
  }
  if (reason instanceof Error) {
    return reason.message === '' ? UNKNOWN : reason.message;
  }
  if (typeof reason === 'object' && reason !== null && 'message' in reason) {
    const { message } = reason;
    if (typeof message === 'string' && message !== '') {
      return message;
    }
  }
  if (typeof reason === 'number' || typeof reason === 'boolean') {
    return String(reason);
  }
  return UNKNOWN;
}

/**
 * Runs a native command: resolves with its answer, or rejects with the plain error text (a
 * string) whatever form the bridge failed in.
 */
export async function invoke(cmd: string, args: object = {}): Promise<unknown> {
  const bridge = shellBridge();
  try {
    if (bridge === undefined) {
      throw new Error(NO_SHELL);
    }
    return await bridge.invoke(cmd, args);
  } catch (reason) {
    // Commands fail with their text by contract, so callers receive a string, not an Error.
    // eslint-disable-next-line @typescript-eslint/only-throw-error
    throw errorText(reason);
  }
}

/** Subscribes to a shell event; in a plain browser nothing is heard and unsubscribing is a no-op. */
export function listen(event: string, cb: (payload: unknown) => void): () => void {
  const bridge = shellBridge();
  if (bridge === undefined) {
    return () => undefined;
  }
  return bridge.listen(event, cb);
}
