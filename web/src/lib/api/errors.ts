// The one error type of the API client and the client's own codes.

/** Codes the client makes itself rather than receiving them from the service. */
export const NETWORK = 'NETWORK';
/** An answer that is not the envelope. */
export const UNKNOWN = 'UNKNOWN';
/** An answer in the envelope whose data is not the record the call expects. */
export const BAD_RESPONSE = 'BAD_RESPONSE';
/** No session when a token is needed. */
export const UNAUTHORIZED = 'UNAUTHORIZED';

/** The message of a NETWORK failure. */
export const NETWORK_MESSAGE = "Can't reach Korvi. Check your connection and try again.";
/** The message of an UNAUTHORIZED failure made by the client. */
export const SIGNED_OUT_MESSAGE = "You're signed out.";

/** A failed service call: the service's code and message, or the client's own, and the status. */
export class ApiError extends Error {
  override readonly name = 'ApiError';

  constructor(
    /** Machine code, from the service or one of the client's own. */
    readonly code: string,
    message: string,
    /** HTTP status of the answer; 0 when there was none. */
    readonly status: number,
  ) {
    super(message);
  }
}

/** No answer at all, or the time-out fired. */
export function networkError(): ApiError {
  return new ApiError(NETWORK, NETWORK_MESSAGE, 0);
}

/** An answer that is not the envelope. */
export function unknownAnswerError(status: number): ApiError {
  return new ApiError(UNKNOWN, `Request failed (${status})`, status);
}

/**
 * A successful answer whose data could not be read as the expected record. The detail names the
 * field for whoever reads the log; people see the generic sentence, as for any unplanned failure.
 */
export function badResponseError(detail: string): ApiError {
  return new ApiError(BAD_RESPONSE, `Unexpected answer from the service: ${detail}`, 200);
}

/** A token was needed but there is no session. */
export function signedOutError(): ApiError {
  return new ApiError(UNAUTHORIZED, SIGNED_OUT_MESSAGE, 401);
}

/** The code of an ApiError, and UNKNOWN for anything else. */
export function errorCode(error: unknown): string {
  return error instanceof ApiError ? error.code : UNKNOWN;
}
