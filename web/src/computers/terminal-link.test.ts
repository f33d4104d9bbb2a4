import { describe, expect, it } from 'vitest';
import { DISCONNECTED_LINE, linkTerminal, terminalSize } from './terminal-link.ts';
import type { ScreenSocket } from './use-screen.ts';

function fakeSocket() {
  const sent: unknown[] = [];
  const socket: ScreenSocket & { readyState: number } = {
    readyState: 0,
    onopen: null,
    onclose: null,
    onmessage: null,
    send: (data) => {
      sent.push(JSON.parse(data));
    },
    close: () => undefined,
  };
  return { socket, sent };
}

describe('the terminal link', () => {
  it('sends the size on open, the typing while open, writes output, and stops once closed', () => {
    const { socket, sent } = fakeSocket();
    const written: (string | Uint8Array)[] = [];
    let focused = false;
    const screen = {
      cols: 100,
      rows: 30,
      write: (data: string | Uint8Array) => {
        written.push(data);
      },
      focus: () => {
        focused = true;
      },
    };
    const link = linkTerminal(socket, screen);
    link.type('dropped before open');
    socket.readyState = 1;
    socket.onopen?.(new Event('open'));
    link.type('ls\r');
    screen.cols = 80;
    link.resized();
    socket.onmessage?.(new MessageEvent('message', { data: 'hello' }));
    socket.onmessage?.(new MessageEvent('message', { data: new Uint8Array([104, 105]).buffer }));
    socket.onclose?.(new CloseEvent('close'));
    link.type('after');
    expect(sent).toEqual([
      { type: 'resize', cols: 100, rows: 30 },
      { type: 'input', data: 'ls\r' },
      { type: 'resize', cols: 80, rows: 30 },
    ]);
    expect(focused).toBe(true);
    expect(written).toEqual(['hello', new Uint8Array([104, 105]), DISCONNECTED_LINE]);
  });

  it.each([
    [0, 0, { cols: 2, rows: 1 }],
    [1.7, 0.4, { cols: 2, rows: 1 }],
    [120.9, 40.2, { cols: 120, rows: 40 }],
  ])('fits %f by %f characters as %o', (cols, rows, size) => {
    expect(terminalSize(cols, rows)).toEqual(size);
  });
});
