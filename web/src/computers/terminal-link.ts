// The terminal's socket, apart from the emulator: what the person types goes out as `input`,
// the size as `resize`, and output comes back as text or bytes. Once the socket closes nothing
// more is sent and the emulator is told so with a dimmed line.
import type { ScreenSocket } from './use-screen.ts';

/** The dimmed line written when the terminal's socket closes. */
export const DISCONNECTED_LINE = '\r\n\x1b[2m[disconnected]\x1b[0m\r\n';

/** What the link needs of the emulator. */
export interface TerminalScreen {
  readonly cols: number;
  readonly rows: number;
  readonly write: (data: string | Uint8Array) => void;
  readonly focus: () => void;
}

/** A terminal's size in characters: at least 2 columns and 1 row. */
export function terminalSize(cols: number, rows: number): { cols: number; rows: number } {
  return { cols: Math.max(2, Math.floor(cols)), rows: Math.max(1, Math.floor(rows)) };
}

/** The running link: typing and size changes to send, and the way to end it. */
export interface TerminalLink {
  readonly type: (data: string) => void;
  readonly resized: () => void;
  readonly close: () => void;
}

const OPEN = 1;

/** Joins an emulator to an opened terminal socket. */
export function linkTerminal(socket: ScreenSocket, screen: TerminalScreen): TerminalLink {
  let ended = false;
  const send = (message: object): void => {
    if (!ended && socket.readyState === OPEN) {
      socket.send(JSON.stringify(message));
    }
  };
  const sendSize = (): void => {
    send({ type: 'resize', ...terminalSize(screen.cols, screen.rows) });
  };
  socket.onopen = () => {
    sendSize();
    screen.focus();
  };
  socket.onmessage = (event: MessageEvent<unknown>) => {
    const { data } = event;
    if (typeof data === 'string') {
      screen.write(data);
    } else if (data instanceof ArrayBuffer) {
      screen.write(new Uint8Array(data));
    }
  };
  socket.onclose = () => {
    if (!ended) {
      ended = true;
      screen.write(DISCONNECTED_LINE);
    }
  };
  return {
    type: (data) => {
      send({ type: 'input', data });
    },
    resized: sendSize,
    close: () => {
      ended = true;
      socket.onopen = null;
      socket.onmessage = null;
      socket.onclose = null;
      socket.close();
    },
  };
}
