import { encodeBase64 } from '../lib/base64.ts';
import { cancelledError, cancelNative, networkError, untilAborted } from './http-abort.ts';
import { shellBodyStream } from './http-body.ts';
import { NULL_BODY_STATUSES, shellResponse } from './http-response.ts';
import { readRequestId, readSentAnswer } from './http-wire.ts';
import { invoke } from './invoke.ts';

export { REQUEST_CANCELLED } from './http-abort.ts';

// A function rather than a property test, so each check reads the signal afresh after an await.
function aborted(signal: AbortSignal | undefined): boolean {
  return signal?.aborted === true;
}

/** What the shell's HTTP facility is handed to start a request. */
interface NativeRequest {
  readonly method: string;
  readonly url: string;
  readonly headers: [string, string][];
  readonly body: string | null;
}

// Going through Request gives the same method, header and body handling as the browser's fetch.
async function nativeRequest(input: string | URL, init: RequestInit): Promise<NativeRequest> {
  const request = new Request(input, {
    ...(init.method === undefined ? {} : { method: init.method }),
    ...(init.headers === undefined ? {} : { headers: init.headers }),
    ...(init.body === undefined || init.body === null ? {} : { body: init.body }),
  });
  const bytes = new Uint8Array(await request.arrayBuffer());
  return {
    method: request.method,
    url: request.url,
    headers: [...request.headers],
    body: bytes.length === 0 ? null : encodeBase64(bytes),
  };
}

/**
 * fetch over the desktop shell's HTTP facility, which is not bound by the page's cross-origin
 * rules. The body streams from the shell as it is read. An abort before the request is handed
 * over, before it is sent, while it is sent or while the body is read cancels the native request
 * and fails with "Request cancelled".
 */
export async function shellFetch(input: string | URL, init: RequestInit = {}): Promise<Response> {
  const signal = init.signal ?? undefined;
  if (aborted(signal)) {
    throw cancelledError();
  }
  let request;
  try {
    request = await nativeRequest(input, init);
  } catch (reason) {
    throw networkError(reason);
  }
  if (aborted(signal)) {
    throw cancelledError();
  }
  let rid;
  try {
    rid = readRequestId(await invoke('http.fetch', request));
  } catch (reason) {
    throw networkError(reason);
  }
  const cancel = (): void => {
    cancelNative(rid);
  };
  if (aborted(signal)) {
    cancel();
    throw cancelledError();
  }
  const sending = invoke('http.fetch_send', { rid }).then(readSentAnswer, (reason: unknown) => {
    throw networkError(reason);
  });
  const answer = await untilAborted(sending, signal, cancel);
  if (NULL_BODY_STATUSES.has(answer.status)) {
    // Nobody will read this body, so the shell can let the request go now.
    cancel();
    return shellResponse(answer, null);
  }
  return shellResponse(answer, shellBodyStream(rid, signal));
}
