// The answers of the shell's HTTP facility, checked on arrival so a malformed answer fails the
// request instead of producing a response with holes in it.

/** What the facility reports once the exchange has its status and headers. */
export interface SentAnswer {
  readonly status: number;
  readonly status_text: string;
  readonly url: string;
  readonly headers: readonly (readonly [string, string])[];
}

/** One piece of a response body. */
export interface BodyPiece {
  readonly chunk: string;
  readonly done: boolean;
}

function malformed(cmd: string): TypeError {
  return new TypeError(`The shell answered ${cmd} with something unexpected`);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function isHeaderPair(value: unknown): value is [string, string] {
  return (
    Array.isArray(value) &&
    value.length === 2 &&
    typeof value[0] === 'string' &&
    typeof value[1] === 'string'
  );
}

/** Reads the request id from the answer of http.fetch. */
export function readRequestId(value: unknown): number {
  if (isRecord(value) && typeof value.rid === 'number') {
    return value.rid;
  }
  throw malformed('http.fetch');
}

/** Reads the answer of http.fetch_send. */
export function readSentAnswer(value: unknown): SentAnswer {
  if (
    isRecord(value) &&
    typeof value.status === 'number' &&
    Number.isInteger(value.status) &&
    Array.isArray(value.headers) &&
    value.headers.every(isHeaderPair)
  ) {
    const statusText = value.status_text;
    const url = value.url;
    return {
      status: value.status,
      status_text: typeof statusText === 'string' ? statusText : '',
      url: typeof url === 'string' ? url : '',
      headers: value.headers,
    };
  }
  throw malformed('http.fetch_send');
}

/** Reads the answer of http.fetch_read_body. */
export function readBodyPiece(value: unknown): BodyPiece {
  if (isRecord(value) && typeof value.chunk === 'string' && typeof value.done === 'boolean') {
    return { chunk: value.chunk, done: value.done };
  }
  throw malformed('http.fetch_read_body');
}
