import { useEffect, useRef, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { terminalPath } from '../lib/api/computer.ts';
import { computerSocketUrl } from './computer-base.ts';
import { linkTerminal, terminalSize, type TerminalLink } from './terminal-link.ts';
import type { ScreenSocketFactory } from './use-screen.ts';

/** Props of {@link TerminalView}. */
export interface TerminalViewProps {
  readonly workspaceId: string;
  readonly makeSocket?: ScreenSocketFactory;
}

const browserSocket: ScreenSocketFactory = (url) => {
  const ws = new WebSocket(url);
  ws.binaryType = 'arraybuffer';
  return ws;
};

// The emulator is large, so it loads the first time a terminal is opened.
async function loadEmulator() {
  const [{ Terminal }, { FitAddon }] = await Promise.all([
    import('@xterm/xterm'),
    import('@xterm/addon-fit'),
    import('@xterm/xterm/css/xterm.css'),
  ]);
  return { Terminal, FitAddon };
}

/** A terminal on the workspace computer, living as long as the view. */
export function TerminalView({ workspaceId, makeSocket = browserSocket }: TerminalViewProps) {
  const box = useRef<HTMLDivElement>(null);
  const factory = useRef(makeSocket);
  const [failure, setFailure] = useState<string | undefined>(undefined);

  useEffect(() => {
    // An object, so checks after each await read the current value.
    const run = { ended: false };
    let cleanup: (() => void) | undefined;
    void (async () => {
      try {
        const { Terminal, FitAddon } = await loadEmulator();
        const url = await computerSocketUrl(terminalPath(workspaceId));
        const element = box.current;
        if (run.ended || element === null) {
          return;
        }
        const term = new Terminal({
          fontFamily: 'ui-monospace, SFMono-Regular, Menlo, monospace',
          fontSize: 13,
          cursorBlink: true,
          theme: { background: '#0B0B0C' },
        });
        const fit = new FitAddon();
        term.loadAddon(fit);
        term.open(element);
        const fitNow = (): void => {
          const proposed = fit.proposeDimensions();
          if (proposed !== undefined) {
            const size = terminalSize(proposed.cols, proposed.rows);
            if (size.cols !== term.cols || size.rows !== term.rows) {
              term.resize(size.cols, size.rows);
            }
          }
        };
        fitNow();
        const link: TerminalLink = linkTerminal(factory.current(url), {
          get cols() {
            return term.cols;
          },
          get rows() {
            return term.rows;
          },
          write: (data) => {
            term.write(data);
          },
          focus: () => {
            term.focus();
          },
        });
        const typing = term.onData(link.type);
        const resizing = term.onResize(link.resized);
        const observer = new ResizeObserver(fitNow);
        observer.observe(element);
        cleanup = () => {
          observer.disconnect();
          typing.dispose();
          resizing.dispose();
          link.close();
          term.dispose();
        };
      } catch (error: unknown) {
        if (!run.ended) {
          setFailure(errorMessage(error));
        }
      }
    })();
    return () => {
      run.ended = true;
      cleanup?.();
    };
  }, [workspaceId]);

  return (
    <div className="korvi-terminal">
      {failure !== undefined && (
        <p role="alert" className="korvi-computers-error">
          {failure}
        </p>
      )}
      <div ref={box} className="korvi-terminal-screen" aria-label="Terminal" role="group" />
    </div>
  );
}
