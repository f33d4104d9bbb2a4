// The binary message framing of the speech-to-text socket: a length-prefixed
// prelude with its own checksum, typed headers, a payload and a checksum over
// the whole message. The client writes and reads only string headers.
import { array, decode, object, optional, str, unknownValue } from '../lib/decode.ts';

const CRC_TABLE = ((): Uint32Array => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) {
      c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    table[n] = c >>> 0;
  }
  return table;
})();

/** The standard CRC-32 (reflected 0xEDB88320, initial value and final XOR all ones). */
export function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc = (CRC_TABLE[(crc ^ byte) & 0xff] ?? 0) ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

/** A decoded message: its string headers and its payload. */
export interface StreamMessage {
  headers: Record<string, string>;
  payload: Uint8Array;
}

/** Why a message could not be decoded; the text is the reason shown in logs. */
export class EventStreamError extends Error {
  constructor(message: string) {
    super(`event stream: ${message}`);
    this.name = 'EventStreamError';
  }
}

const PRELUDE = 12;
const CHECKSUM = 4;
const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

/** Encodes a message with string headers, in the order given. */
export function encodeMessage(headers: [string, string][], payload: Uint8Array): Uint8Array {
  const parts = headers.map(([name, value]) => ({
    name: utf8.encode(name),
    value: utf8.encode(value),
  }));
  const headerLength = parts.reduce(
    (sum, part) => sum + 1 + part.name.length + 1 + 2 + part.value.length,
    0,
  );
  const total = PRELUDE + headerLength + payload.length + CHECKSUM;
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  view.setUint32(0, total);
  view.setUint32(4, headerLength);
  view.setUint32(8, crc32(out.subarray(0, 8)));
  let at = PRELUDE;
  for (const part of parts) {
    out[at] = part.name.length;
    out.set(part.name, at + 1);
    at += 1 + part.name.length;
    out[at] = 7;
    view.setUint16(at + 1, part.value.length);
    out.set(part.value, at + 3);
    at += 3 + part.value.length;
  }
  out.set(payload, at);
  view.setUint32(total - CHECKSUM, crc32(out.subarray(0, total - CHECKSUM)));
  return out;
}

// Sizes of the fixed-length value types; 6 and 7 carry a two-byte length instead.
const FIXED_SIZE: Record<number, number> = { 0: 0, 1: 0, 2: 1, 3: 2, 4: 4, 5: 8, 8: 8, 9: 16 };

/** Decodes one whole message; throws `EventStreamError` on anything malformed. */
export function decodeMessage(bytes: Uint8Array): StreamMessage {
  if (bytes.length < PRELUDE + CHECKSUM) {
    throw new EventStreamError('message too short');
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const total = view.getUint32(0);
  const headerLength = view.getUint32(4);
  if (total !== bytes.length || PRELUDE + headerLength + CHECKSUM > total) {
    throw new EventStreamError('wrong length');
  }
  if (view.getUint32(8) !== crc32(bytes.subarray(0, 8))) {
    throw new EventStreamError('prelude checksum');
  }
  if (view.getUint32(total - CHECKSUM) !== crc32(bytes.subarray(0, total - CHECKSUM))) {
    throw new EventStreamError('message checksum');
  }
  const end = PRELUDE + headerLength;
  const headers: Record<string, string> = {};
  let at = PRELUDE;
  while (at < end) {
    const nameLength = bytes[at] ?? 0;
    const typeAt = at + 1 + nameLength;
    if (typeAt >= end) {
      throw new EventStreamError('header runs past its end');
    }
    const name = fromUtf8.decode(bytes.subarray(at + 1, typeAt));
    const type = bytes[typeAt] ?? 0;
    at = typeAt + 1;
    if (type > 9) {
      throw new EventStreamError('unknown header type');
    }
    if (type === 6 || type === 7) {
      if (at + 2 > end) {
        throw new EventStreamError('header runs past its end');
      }
      const length = view.getUint16(at);
      if (at + 2 + length > end) {
        throw new EventStreamError('header runs past its end');
      }
      if (type === 7) {
        headers[name] = fromUtf8.decode(bytes.subarray(at + 2, at + 2 + length));
      }
      at += 2 + length;
    } else {
      at += FIXED_SIZE[type] ?? 0;
      if (at > end) {
        throw new EventStreamError('header runs past its end');
      }
    }
  }
  return { headers, payload: bytes.slice(end, total - CHECKSUM) };
}

/** One audio chunk as the socket expects it; an empty chunk ends the audio stream. */
export function audioEvent(chunk: Uint8Array): Uint8Array {
  return encodeMessage(
    [
      [':message-type', 'event'],
      [':event-type', 'AudioEvent'],
      [':content-type', 'application/octet-stream'],
    ],
    chunk,
  );
}

/** What a message from the socket means to the session. */
export type SttMessage =
  | { kind: 'exception'; code: string; message: string }
  | { kind: 'transcript'; results: { text: string; partial: boolean }[] }
  | { kind: 'other' };

const exceptionBody = object({ Message: optional(str) });
const transcriptBody = object({
  Transcript: object({
    Results: array(
      object({
        IsPartial: optional(unknownValue),
        Alternatives: array(object({ Transcript: optional(unknownValue) })),
      }),
    ),
  }),
});

/**
 * Reads a message from the socket. A message that does not decode, or whose
 * payload is not JSON, gives undefined and is ignored by the caller.
 */
export function readSttMessage(bytes: Uint8Array): SttMessage | undefined {
  let message: StreamMessage;
  let body: unknown;
  try {
    message = decodeMessage(bytes);
    body = JSON.parse(fromUtf8.decode(message.payload));
  } catch {
    return undefined;
  }
  const type = message.headers[':message-type'];
  if (type === 'exception') {
    const fields = decode(exceptionBody, body);
    return {
      kind: 'exception',
      code: message.headers[':exception-type'] ?? '',
      message: fields.ok ? (fields.value.Message ?? '') : '',
    };
  }
  const transcript = decode(transcriptBody, body);
  if (type !== 'event' || message.headers[':event-type'] !== 'TranscriptEvent' || !transcript.ok) {
    return { kind: 'other' };
  }
  const results: { text: string; partial: boolean }[] = [];
  for (const result of transcript.value.Transcript.Results) {
    const text = result.Alternatives[0]?.Transcript;
    if (typeof text === 'string' && text.trim() !== '') {
      results.push({ text: text.trim(), partial: result.IsPartial === true });
    }
  }
  return { kind: 'transcript', results };
}
