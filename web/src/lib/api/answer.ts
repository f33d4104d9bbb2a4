// Where the catalogue checks an answer's data against the record the call promises.
import { decode, failureText, type Decoder } from '../decode.ts';
import { badResponseError } from './errors.ts';

/**
 * The data of a call's answer, decoded. Data that is not the expected record rejects with a
 * BAD_RESPONSE ApiError, so screens show their usual failure instead of reading missing fields.
 */
export async function answer<T>(decoder: Decoder<T>, call: Promise<unknown>): Promise<T> {
  const data = await call;
  const result = decode(decoder, data);
  if (!result.ok) {
    const error = badResponseError(failureText(result));
    console.warn(error.message);
    throw error;
  }
  return result.value;
}
