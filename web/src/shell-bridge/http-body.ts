import { decodeBase64 } from '../lib/base64.ts';
import { cancelledError, cancelNative, networkError } from './http-abort.ts';
import { readBodyPiece } from './http-wire.ts';
import { invoke } from './invoke.ts';

/**
 * A response body that pulls its bytes from the shell piece by piece as the reader asks for them.
 * Aborting the signal or cancelling the stream cancels the native request.
 */
export function shellBodyStream(
  rid: number,
  signal: AbortSignal | undefined,
): ReadableStream<Uint8Array> {
  let finished = false;
  let onAbort = (): void => undefined;
  // Read through a function: the abort handler can finish the stream during any await below.
  const isFinished = (): boolean => finished;
  const finish = (): void => {
    finished = true;
    signal?.removeEventListener('abort', onAbort);
  };
  return new ReadableStream<Uint8Array>(
    {
      start(controller) {
        onAbort = () => {
          if (finished) {
            return;
          }
          finish();
          cancelNative(rid);
          controller.error(cancelledError());
        };
        if (signal?.aborted === true) {
          onAbort();
        } else {
          signal?.addEventListener('abort', onAbort, { once: true });
        }
      },
      async pull(controller) {
        // Empty pieces are skipped here, because a pull that enqueues nothing is not repeated.
        while (!isFinished()) {
          let piece;
          let bytes;
          try {
            piece = readBodyPiece(await invoke('http.fetch_read_body', { rid }));
            bytes = decodeBase64(piece.chunk);
          } catch (reason) {
            if (!isFinished()) {
              finish();
              controller.error(networkError(reason));
            }
            return;
          }
          if (isFinished()) {
            return;
          }
          if (bytes.length > 0) {
            controller.enqueue(bytes);
          }
          if (piece.done) {
            finish();
            controller.close();
            return;
          }
          if (bytes.length > 0) {
            return;
          }
        }
      },
      cancel() {
        if (!finished) {
          finish();
          cancelNative(rid);
        }
      },
    },
    // Nothing is read ahead: a body nobody reads costs the shell nothing.
    { highWaterMark: 0 },
  );
}
