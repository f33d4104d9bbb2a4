import { EventStreamCodec } from '@smithy/eventstream-codec';
import { fromUtf8, toUtf8 } from '@smithy/util-utf8';
import { describe, expect, it } from 'vitest';
import { audioEvent, crc32, decodeMessage, encodeMessage, readSttMessage } from './eventstream.ts';

const reference = new EventStreamCodec(toUtf8, fromUtf8);
const bytes = (text: string): Uint8Array => new TextEncoder().encode(text);

function withCrcs(message: Uint8Array): Uint8Array {
  const view = new DataView(message.buffer);
  view.setUint32(8, crc32(message.subarray(0, 8)));
  view.setUint32(message.length - 4, crc32(message.subarray(0, message.length - 4)));
  return message;
}

describe('event stream codec', () => {
  it('computes the standard CRC-32', () => {
    expect(crc32(bytes('123456789'))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array())).toBe(0);
  });

  it.each([
    ['audio chunk', audioEvent(new Uint8Array([1, 0, 255, 127, 0, 128]))],
    ['end of audio', audioEvent(new Uint8Array())],
    ['unicode headers', encodeMessage([['ünï', 'हिन्दी ✓']], bytes('{"a":1}'))],
    ['no headers', encodeMessage([], bytes('x'))],
  ])('writes %s exactly as the reference decoder reads it', (_, message) => {
    const theirs = reference.decode(message);
    const ours = decodeMessage(message);
    expect(Array.from(theirs.body)).toEqual(Array.from(ours.payload));
    const theirHeaders = Object.fromEntries(
      Object.entries(theirs.headers).map(([name, header]) => [name, String(header.value)]),
    );
    expect(theirHeaders).toEqual(ours.headers);
    const back = reference.encode({
      headers: Object.fromEntries(
        Object.entries(ours.headers).map(([name, value]) => [name, { type: 'string', value }]),
      ),
      body: ours.payload,
    });
    expect(Array.from(back)).toEqual(Array.from(message));
  });

  it('reads the reference encoder, skipping headers that are not strings', () => {
    const message = reference.encode({
      headers: {
        ':message-type': { type: 'string', value: 'event' },
        yes: { type: 'boolean', value: true },
        no: { type: 'boolean', value: false },
        b: { type: 'byte', value: 7 },
        s: { type: 'short', value: -2 },
        i: { type: 'integer', value: 9 },
        blob: { type: 'binary', value: new Uint8Array([1, 2, 3]) },
        at: { type: 'timestamp', value: new Date(1700000000000) },
        id: { type: 'uuid', value: '123e4567-e89b-12d3-a456-426614174000' },
        ':event-type': { type: 'string', value: 'TranscriptEvent' },
      },
      body: bytes('{}'),
    });
    const ours = decodeMessage(message);
    expect(ours.headers).toEqual({ ':message-type': 'event', ':event-type': 'TranscriptEvent' });
    expect(new TextDecoder().decode(ours.payload)).toBe('{}');
  });

  const good = encodeMessage([['n', 'v']], bytes('p'));
  const broken = (change: (copy: Uint8Array) => Uint8Array): Uint8Array => change(good.slice());
  it.each([
    ['a short message', good.slice(0, 15), 'message too short'],
    ['a length that is not the bytes received', good.slice(0, good.length - 1), 'wrong length'],
    [
      'a header section longer than the message',
      broken((m) => {
        new DataView(m.buffer).setUint32(4, 100);
        return withCrcs(m);
      }),
      'wrong length',
    ],
    [
      'a bad prelude checksum',
      broken((m) => {
        m[8] = (m[8] ?? 0) ^ 1;
        return m;
      }),
      'prelude checksum',
    ],
    [
      'a bad message checksum',
      broken((m) => {
        m[m.length - 5] = (m[m.length - 5] ?? 0) ^ 1;
        return m;
      }),
      'message checksum',
    ],
    [
      'an unknown header type',
      broken((m) => {
        m[14] = 10;
        return withCrcs(m);
      }),
      'unknown header type',
    ],
    [
      'a string value past the header section',
      broken((m) => {
        new DataView(m.buffer).setUint16(15, 50);
        return withCrcs(m);
      }),
      'header runs past its end',
    ],
  ])('refuses %s', (_, message, reason) => {
    expect(() => decodeMessage(message)).toThrow(`event stream: ${reason}`);
  });
});

describe('speech-to-text messages', () => {
  const event = (payload: unknown): Uint8Array =>
    encodeMessage(
      [
        [':message-type', 'event'],
        [':event-type', 'TranscriptEvent'],
      ],
      bytes(JSON.stringify(payload)),
    );

  it('gives each result’s first alternative, trimmed, dropping empty ones', () => {
    const message = event({
      Transcript: {
        Results: [
          { IsPartial: true, Alternatives: [{ Transcript: ' hello there ' }, { Transcript: 'x' }] },
          { IsPartial: false, Alternatives: [{ Transcript: '   ' }] },
          { IsPartial: false, Alternatives: [] },
          { IsPartial: false, Alternatives: [{ Transcript: 'Done.' }] },
        ],
      },
    });
    expect(readSttMessage(message)).toEqual({
      kind: 'transcript',
      results: [
        { text: 'hello there', partial: true },
        { text: 'Done.', partial: false },
      ],
    });
  });

  it('reads exceptions with their code and message', () => {
    const message = encodeMessage(
      [
        [':message-type', 'exception'],
        [':exception-type', 'BadRequestException'],
      ],
      bytes('{"Message":"No model for xx-XX"}'),
    );
    expect(readSttMessage(message)).toEqual({
      kind: 'exception',
      code: 'BadRequestException',
      message: 'No model for xx-XX',
    });
  });

  it('ignores messages that do not decode or carry no JSON', () => {
    expect(readSttMessage(new Uint8Array(20))).toBeUndefined();
    expect(readSttMessage(encodeMessage([[':message-type', 'event']], bytes('not json')))).toBe(
      undefined,
    );
    expect(readSttMessage(encodeMessage([[':message-type', 'event']], bytes('{}')))).toEqual({
      kind: 'other',
    });
  });
});
