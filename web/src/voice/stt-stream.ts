// The speech-to-text socket of a voice session: audio events out, transcripts in, with a short
// queue while it connects and retries with fresh addresses when it closes unexpectedly.
import { audioEvent, readSttMessage } from './eventstream.ts';
import { afterClose, CONNECTION_LOST, refreshFailure, type Ending } from './rules.ts';
import type { TimerHandle, Timers } from './timers.ts';

/** The part of a WebSocket the stream uses. */
export interface SocketLike {
  binaryType: BinaryType;
  readonly readyState: number;
  send: (data: Uint8Array) => void;
  close: () => void;
  onopen: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
}

const OPEN = 1;
// Audio made while connecting is kept this far back; older chunks are stale by the time it opens.
const MAX_QUEUED = 30;

/** What the stream needs from its session. */
export interface SttStreamOptions {
  readonly timers: Timers;
  readonly open: (url: string) => SocketLike;
  /** A fresh socket address for the session's current language. */
  readonly refresh: () => Promise<string>;
  /** The socket opened (the first time and after every retry). */
  readonly onOpen: () => void;
  /** A transcript result arrived. */
  readonly onResult: (text: string, partial: boolean) => void;
  /** The stream gave up; the session ends this way. */
  readonly onFail: (ending: Ending) => void;
  /** A message the service sent about a failure, for diagnostics. */
  readonly onException?: (code: string, message: string) => void;
}

/** One session's speech-to-text stream. */
export class SttStream {
  private socket: SocketLike | undefined;
  private queue: Uint8Array[] = [];
  private retries = 0;
  private openedAt: number | undefined;
  private retryTimer: TimerHandle;
  // Each socket and each address request takes a number; answers for older ones are ignored.
  private attempt = 0;
  private closed = false;

  constructor(private readonly options: SttStreamOptions) {}

  /** Connects to the session's first address. */
  connect(url: string): void {
    this.attempt += 1;
    const attempt = this.attempt;
    const socket = this.options.open(url);
    socket.binaryType = 'arraybuffer';
    this.socket = socket;
    this.openedAt = undefined;
    socket.onopen = () => {
      if (attempt !== this.attempt) {
        return;
      }
      this.openedAt = this.options.timers.now();
      for (const message of this.queue) {
        socket.send(message);
      }
      this.queue = [];
      this.options.onOpen();
    };
    socket.onmessage = (event) => {
      if (attempt !== this.attempt || !(event.data instanceof ArrayBuffer)) {
        return;
      }
      this.receive(socket, new Uint8Array(event.data));
    };
    socket.onclose = () => {
      if (attempt !== this.attempt) {
        return;
      }
      this.socket = undefined;
      this.closedUnexpectedly();
    };
  }

  /** Sends one chunk of 16-bit audio, or queues it while the socket is not open. */
  sendAudio(chunk: Uint8Array): void {
    const message = audioEvent(chunk);
    if (this.socket?.readyState === OPEN) {
      this.socket.send(message);
      return;
    }
    this.queue.push(message);
    if (this.queue.length > MAX_QUEUED) {
      this.queue.shift();
    }
  }

  /** Starts recognition again on a fresh address, as after a change of language. */
  restart(): void {
    this.hangUp();
    this.fetchAddress();
  }

  /** Ends the audio stream and closes for good. */
  close(): void {
    this.closed = true;
    this.hangUp();
    this.queue = [];
  }

  private receive(socket: SocketLike, bytes: Uint8Array): void {
    const message = readSttMessage(bytes);
    if (message?.kind === 'exception') {
      this.options.onException?.(message.code, message.message);
      // The service gave up on this stream; closing lets the retry rules decide what comes next.
      socket.close();
      return;
    }
    if (message?.kind !== 'transcript') {
      return;
    }
    this.retries = 0;
    for (const result of message.results) {
      this.options.onResult(result.text, result.partial);
    }
  }

  // Closes the current socket on purpose: its close is no failure and starts no retry.
  private hangUp(): void {
    this.attempt += 1;
    this.options.timers.clear(this.retryTimer);
    const socket = this.socket;
    this.socket = undefined;
    if (socket === undefined) {
      return;
    }
    if (socket.readyState === OPEN) {
      socket.send(audioEvent(new Uint8Array(0)));
    }
    socket.close();
  }

  private closedUnexpectedly(): void {
    if (this.closed) {
      return;
    }
    const openFor = this.openedAt === undefined ? 0 : this.options.timers.now() - this.openedAt;
    const decision = afterClose(this.retries, openFor);
    if (decision.fail) {
      this.options.onFail({ reason: 'error', message: CONNECTION_LOST });
      return;
    }
    this.retries = decision.retries;
    this.openedAt = undefined;
    this.retryTimer = this.options.timers.after(decision.delayMs, () => {
      this.fetchAddress();
    });
  }

  private fetchAddress(): void {
    this.attempt += 1;
    const attempt = this.attempt;
    this.options.refresh().then(
      (url) => {
        if (attempt === this.attempt && !this.closed) {
          this.connect(url);
        }
      },
      (error: unknown) => {
        if (attempt !== this.attempt || this.closed) {
          return;
        }
        const ending = refreshFailure(error);
        if (ending !== undefined) {
          this.options.onFail(ending);
          return;
        }
        // Any other failure counts as one more failed connection.
        this.closedUnexpectedly();
      },
    );
  }
}
