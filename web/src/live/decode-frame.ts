// Where a received text becomes a typed frame. A text that is not JSON, a frame of a type this page
// does not know, and a known frame with a field of the wrong type are dropped here and counted, so
// a newer or broken service can never throw inside the page's rules.
import { decode, failureText } from '../lib/decode.ts';
import { serverFrame, type ServerFrame } from './frames.ts';

/** How many received texts were dropped, by reason, since the page loaded. */
export interface DroppedFrames {
  /** Not a JSON object with a text `type`. */
  readonly malformed: number;
  /** A `type` this page does not know. */
  readonly unknown: number;
  /** A known `type` whose fields did not decode. */
  readonly invalid: number;
}

let dropped: DroppedFrames = { malformed: 0, unknown: 0, invalid: 0 };

/** The counts of dropped frames so far. */
export function droppedFrames(): DroppedFrames {
  return dropped;
}

function drop(reason: keyof DroppedFrames): ServerFrame | undefined {
  dropped = { ...dropped, [reason]: dropped[reason] + 1 };
  return undefined;
}

function parse(data: unknown): unknown {
  if (typeof data !== 'string') {
    return undefined;
  }
  try {
    return JSON.parse(data) as unknown;
  } catch {
    return undefined;
  }
}

/** The frame a received text holds, or undefined (counted) when it is dropped. */
export function decodeFrame(data: unknown): ServerFrame | undefined {
  const value = parse(data);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    return drop('malformed');
  }
  const type: unknown = (value as { readonly type?: unknown }).type;
  if (typeof type !== 'string') {
    return drop('malformed');
  }
  const result = decode(serverFrame, value);
  if (result.ok) {
    return result.value;
  }
  if (result.path === 'type') {
    return drop('unknown');
  }
  console.warn(`[live] dropped a ${type} frame: ${failureText(result)}`);
  return drop('invalid');
}
