import type { SentAnswer } from './http-wire.ts';

/** Statuses whose responses never carry a body. */
export const NULL_BODY_STATUSES: ReadonlySet<number> = new Set([101, 103, 204, 205, 304]);

// The reason-phrase grammar; the Response constructor rejects anything else.
const REASON_PHRASE = /^[\t\x20-\x7e\x80-\xff]*$/;

function responseHeaders(pairs: SentAnswer['headers']): Headers {
  const headers = new Headers();
  for (const [name, value] of pairs) {
    try {
      headers.append(name, value);
    } catch {
      // A header the page's Headers cannot hold is dropped rather than failing the response.
    }
  }
  return headers;
}

/**
 * A standard Response for what the shell reported. The Response constructor only takes final
 * statuses (200 to 599) and leaves url empty, so those fields are set on the instance instead.
 */
export function shellResponse(
  answer: SentAnswer,
  body: ReadableStream<Uint8Array> | null,
): Response {
  const constructible = answer.status >= 200 && answer.status <= 599;
  const response = new Response(body, {
    status: constructible ? answer.status : 200,
    statusText: REASON_PHRASE.test(answer.status_text) ? answer.status_text : '',
    headers: responseHeaders(answer.headers),
  });
  Object.defineProperty(response, 'url', { value: answer.url, enumerable: true });
  if (!constructible) {
    Object.defineProperty(response, 'status', { value: answer.status, enumerable: true });
    Object.defineProperty(response, 'ok', { value: false, enumerable: true });
  }
  return response;
}
