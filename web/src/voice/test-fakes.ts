// Stand-ins for the socket, the conversation and the service that voice session tests drive.
import { applyEcho, applyLocalStop } from '../conversations/hub/local.ts';
import {
  emptyRecord,
  type ChatMessage,
  type ConversationRecord,
} from '../conversations/hub/records.ts';
import { decodeMessage, encodeMessage } from './eventstream.ts';
import type { VoiceChatSide } from './session-types.ts';
import type { SocketLike } from './stt-stream.ts';

/** A socket the test opens, closes and talks through by hand. */
export class FakeSocket implements SocketLike {
  binaryType: BinaryType = 'blob';
  readyState = 0;
  readonly sent: Uint8Array[] = [];
  onopen: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;

  constructor(readonly url: string) {}

  send(data: Uint8Array): void {
    this.sent.push(data);
  }

  close(): void {
    if (this.readyState !== 3) {
      this.readyState = 3;
      this.onclose?.(new CloseEvent('close'));
    }
  }

  /** The service accepted the connection. */
  open(): void {
    this.readyState = 1;
    this.onopen?.(new Event('open'));
  }

  /** The service sends transcript results. */
  transcript(...results: [text: string, partial: boolean][]): void {
    const body = {
      Transcript: {
        Results: results.map(([text, partial]) => ({
          IsPartial: partial,
          Alternatives: [{ Transcript: text }],
        })),
      },
    };
    this.receive(
      encodeMessage(
        [
          [':message-type', 'event'],
          [':event-type', 'TranscriptEvent'],
        ],
        new TextEncoder().encode(JSON.stringify(body)),
      ),
    );
  }

  /** The service reports a failure of the stream. */
  exception(code: string): void {
    this.receive(
      encodeMessage(
        [
          [':message-type', 'exception'],
          [':exception-type', code],
        ],
        new TextEncoder().encode('{"Message":"no"}'),
      ),
    );
  }

  /** Payload lengths of the audio events sent, in order. */
  audioSizes(): number[] {
    return this.sent.map((bytes) => decodeMessage(bytes).payload.length);
  }

  private receive(bytes: Uint8Array): void {
    const copy = new ArrayBuffer(bytes.length);
    new Uint8Array(copy).set(bytes);
    this.onmessage?.(new MessageEvent('message', { data: copy }));
  }
}

/** A conversation that echoes sends and stops as the hub does; replies are streamed by hand. */
export class FakeChat implements VoiceChatSide {
  record: ConversationRecord = emptyRecord('bot-1');
  readonly sends: string[] = [];
  readonly stops: boolean[] = [];
  up = true;
  private readonly listeners = new Set<() => void>();

  messages = (): readonly ChatMessage[] => this.record.messages;
  connected = (): boolean => this.up;

  send = (text: string): boolean => {
    this.sends.push(text);
    this.change(applyEcho(this.record, text.trim(), [], 0));
    return true;
  };

  stop = (discard: boolean): void => {
    this.stops.push(discard);
    this.change(applyLocalStop(this.record, discard, 0));
  };

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** The latest reply receives more text; `done` finishes it. */
  reply(text: string, done = false): void {
    const last = this.record.messages.at(-1);
    if (last?.role !== 'assistant') {
      throw new Error('no reply to stream into');
    }
    const speech = (last.speech ?? '') + text;
    const next: ChatMessage = { ...last, speech, text: speech, pending: !done };
    this.change({ ...this.record, messages: [...this.record.messages.slice(0, -1), next] });
  }

  private change(record: ConversationRecord): void {
    this.record = record;
    for (const listener of [...this.listeners]) {
      listener();
    }
  }
}
