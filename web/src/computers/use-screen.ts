// One view's screen socket for a tab: opened while the view shows, closed with it, never
// reconnected. Each JPEG frame replaces the one before, whose image is released at once.
import { useCallback, useEffect, useRef, useState } from 'react';
import { screenPath } from '../lib/api/computer.ts';
import { computerSocketUrl } from './computer-base.ts';
import type { ScreenInput } from './input-map.ts';
import { readScreenMessage, type ComputerTab } from './records.ts';

/** How long an error from the service shows over the screen. */
export const SCREEN_ERROR_MS = 4000;

/** A message the page sends on a screen socket. */
export type ScreenCommand =
  | { readonly type: 'takeover' }
  | { readonly type: 'release' }
  | { readonly type: 'navigate'; readonly url: string }
  | { readonly type: 'back' }
  | { readonly type: 'forward' }
  | { readonly type: 'reload' }
  | { readonly type: 'input'; readonly input: ScreenInput };

/** The part of a WebSocket the screen uses; tests hand in a fake. */
export interface ScreenSocket {
  readonly readyState: number;
  onopen: ((event: Event) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  send: (data: string) => void;
  close: () => void;
}

/** Makes a socket for a URL. */
export type ScreenSocketFactory = (url: string) => ScreenSocket;

const OPEN = 1;

/** What a view shows of its tab's screen. */
export interface ScreenState {
  readonly phase: 'connecting' | 'open' | 'closed';
  /** The newest frame as an image address; undefined until the first. */
  readonly image: string | undefined;
  /** The tab as the socket last described it. */
  readonly tab: ComputerTab | undefined;
  /** A message of the service to show over the screen for a while. */
  readonly error: string | undefined;
  /** The tab itself was closed. */
  readonly tabClosed: boolean;
}

/** What a view asks of its screen. */
export interface ScreenOptions {
  readonly workspaceId: string;
  readonly tabId: string;
  /** Milliseconds between frames for a slow preview; the service's rate when absent. */
  readonly every?: number | undefined;
  /** False keeps the socket shut, as for a preview out of sight. */
  readonly active?: boolean;
  /** Take control of the tab once, as soon as the socket opens. */
  readonly takeover?: boolean;
  readonly makeSocket?: ScreenSocketFactory;
}

// Frames arrive as byte arrays, ready to become images.
const browserSocket: ScreenSocketFactory = (url) => {
  const ws = new WebSocket(url);
  ws.binaryType = 'arraybuffer';
  return ws;
};

const START: ScreenState = {
  phase: 'connecting',
  image: undefined,
  tab: undefined,
  error: undefined,
  tabClosed: false,
};

function frameBytes(data: unknown): BlobPart | undefined {
  return data instanceof ArrayBuffer || data instanceof Blob ? data : undefined;
}

/** The live screen of a tab and the way to send to it. */
export function useScreen({
  workspaceId,
  tabId,
  every,
  active = true,
  takeover = false,
  makeSocket = browserSocket,
}: ScreenOptions): ScreenState & { readonly send: (command: ScreenCommand) => void } {
  // The state carries the socket it belongs to, so a view that moves to another tab or rate
  // starts from "Connecting…" without a render of the old screen.
  const key = `${workspaceId} ${tabId} ${String(every)} ${String(active)}`;
  const [keyed, setKeyed] = useState<ScreenState & { readonly key: string }>({ ...START, key });
  const socket = useRef<ScreenSocket | undefined>(undefined);
  // Tabs this view has already taken over, so re-renders and reconnections never repeat it.
  const takenOver = useRef(new Set<string>());
  const wantsTakeover = useRef(takeover);
  const factory = useRef(makeSocket);
  useEffect(() => {
    wantsTakeover.current = takeover;
    factory.current = makeSocket;
  });

  useEffect(() => {
    if (!active) {
      return undefined;
    }
    let ended = false;
    let image: string | undefined;
    let errorTimer: ReturnType<typeof setTimeout> | undefined;
    const setState = (change: (s: ScreenState) => ScreenState): void => {
      setKeyed((s) => ({ ...change(s.key === key ? s : START), key }));
    };
    const release = (): void => {
      if (image !== undefined) {
        URL.revokeObjectURL(image);
        image = undefined;
      }
    };
    const opened = (ws: ScreenSocket): void => {
      setState((s) => ({ ...s, phase: 'open' }));
      if (wantsTakeover.current && !takenOver.current.has(tabId)) {
        takenOver.current.add(tabId);
        ws.send(JSON.stringify({ type: 'takeover' }));
      }
    };
    const received = (data: unknown): void => {
      if (typeof data === 'string') {
        const message = readScreenMessage(data);
        if (message?.type === 'tab') {
          setState((s) => ({ ...s, tab: message.tab }));
        } else if (message?.type === 'error') {
          clearTimeout(errorTimer);
          setState((s) => ({ ...s, error: message.error }));
          errorTimer = setTimeout(() => {
            setState((s) => ({ ...s, error: undefined }));
          }, SCREEN_ERROR_MS);
        } else if (message?.type === 'closed') {
          setState((s) => ({ ...s, tabClosed: true }));
        }
        return;
      }
      const bytes = frameBytes(data);
      if (bytes === undefined) {
        return;
      }
      const previous = image;
      image = URL.createObjectURL(new Blob([bytes], { type: 'image/jpeg' }));
      const shown = image;
      setState((s) => ({ ...s, image: shown }));
      if (previous !== undefined) {
        URL.revokeObjectURL(previous);
      }
    };
    void computerSocketUrl(screenPath(workspaceId, tabId, every)).then(
      (url) => {
        if (ended) {
          return;
        }
        const ws = factory.current(url);
        socket.current = ws;
        ws.onopen = () => {
          opened(ws);
        };
        ws.onmessage = (event: MessageEvent<unknown>) => {
          received(event.data);
        };
        ws.onclose = () => {
          if (!ended) {
            setState((s) => ({ ...s, phase: 'closed' }));
          }
        };
      },
      () => {
        if (!ended) {
          setState((s) => ({ ...s, phase: 'closed' }));
        }
      },
    );
    return () => {
      ended = true;
      clearTimeout(errorTimer);
      const ws = socket.current;
      socket.current = undefined;
      if (ws !== undefined) {
        ws.onopen = null;
        ws.onmessage = null;
        ws.onclose = null;
        ws.close();
      }
      release();
    };
  }, [workspaceId, tabId, every, active, key]);

  const send = useCallback((command: ScreenCommand) => {
    const ws = socket.current;
    // Nothing is queued: a message made while the socket is not open is dropped.
    if (ws?.readyState === OPEN) {
      ws.send(JSON.stringify(command));
    }
  }, []);

  const state = keyed.key === key ? keyed : START;
  return { ...state, send };
}
