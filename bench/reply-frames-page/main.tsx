// A page with the real conversation view over a scripted hub: a history of many messages, then
// one reply streamed in small pieces while the page records how long each frame took.
import { createRoot } from 'react-dom/client';
import ConversationView from '../../web/src/conversations/ConversationView.tsx';
import { createHub } from '../../web/src/conversations/hub/hub.ts';
import { createConnection } from '../../web/src/live/connection.ts';
import { FakeSockets } from '../../web/src/live/testing.ts';
import '../../web/src/assets/theme.css';
import { history, replyPieces } from './script.ts';

const params = new URLSearchParams(location.search);
const windowed = params.get('windowed') !== '0';
const count = Number(params.get('messages') ?? '2000');
const perSecond = Number(params.get('rate') ?? '100');
const seconds = Number(params.get('seconds') ?? '10');
const BOT = 'bench-bot';

/** What the page reports when the run is over. */
interface Result {
  readonly windowed: boolean;
  readonly frames: number[];
  readonly longTasks: number[];
  readonly mountedItems: number;
  /** What ran in frames over 50 ms: the longest scripts of each, by name. */
  readonly slowFrames: string[];
  readonly deltas: number;
}

/** A script that ran in a long animation frame. */
interface ScriptTiming {
  readonly duration: number;
  readonly invoker: string;
  readonly sourceFunctionName: string;
}

declare global {
  interface Window {
    benchResult?: Result;
  }
}

const sockets = new FakeSockets();
const hub = createHub({
  connection: createConnection({
    url: 'ws://bench.invalid',
    getToken: () => Promise.resolve('bench'),
    createSocket: sockets.create,
  }),
});

const root = document.getElementById('root');
if (root === null) {
  throw new Error('no root');
}
root.style.height = '100vh';
root.style.display = 'flex';
root.style.flexDirection = 'column';
createRoot(root).render(
  <ConversationView workspaceId="bench" conversationId={BOT} hub={hub} windowed={windowed} />,
);

const pause = (ms: number) =>
  new Promise<void>((done) => {
    setTimeout(done, ms);
  });

async function run(): Promise<void> {
  await pause(100);
  const socket = sockets.last;
  socket.accept();
  socket.receive({ type: 'session', agent_id: BOT, messages: history(count, Date.now()) });
  // Let the history settle, and the highlighter load for its code blocks, before measuring.
  await pause(4000);
  socket.receive({ type: 'user_message', agent_id: BOT, turn_id: 'bench', text: 'Go on' });

  const frames: number[] = [];
  const longTasks: number[] = [];
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      longTasks.push(entry.duration);
    }
  });
  try {
    observer.observe({ type: 'longtask', buffered: false });
  } catch {
    // Long tasks are not reported by every engine; frame times still are.
  }
  const slowFrames: string[] = [];
  const frameObserver = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const scripts = (entry as unknown as { scripts?: ScriptTiming[] }).scripts ?? [];
      const named = [...scripts]
        .sort((a, b) => b.duration - a.duration)
        .slice(0, 3)
        .map((s) => `${s.invoker || s.sourceFunctionName || '?'} ${Math.round(s.duration)} ms`);
      slowFrames.push(`${Math.round(entry.duration)} ms: ${named.join(', ') || 'no script'}`);
    }
  });
  try {
    frameObserver.observe({ type: 'long-animation-frame', buffered: false });
  } catch {
    // Only some engines say what ran in a long frame.
  }
  let last = performance.now();
  let measuring = true;
  const frame = (now: number): void => {
    frames.push(now - last);
    last = now;
    if (measuring) {
      requestAnimationFrame(frame);
    }
  };
  requestAnimationFrame((now) => {
    last = now;
    requestAnimationFrame(frame);
  });

  const pieces = replyPieces(perSecond * seconds);
  let sent = 0;
  const started = performance.now();
  await new Promise<void>((done) => {
    // Pieces go out on schedule even when a frame runs late, as a socket would deliver them.
    const tick = (): void => {
      const due = Math.min(
        pieces.length,
        Math.floor(((performance.now() - started) / 1000) * perSecond),
      );
      while (sent < due) {
        socket.receive({ type: 'delta', agent_id: BOT, turn_id: 'bench', text: pieces[sent] });
        sent += 1;
      }
      if (sent < pieces.length) {
        setTimeout(tick, 1000 / perSecond);
      } else {
        done();
      }
    };
    tick();
  });
  measuring = false;
  observer.disconnect();
  frameObserver.disconnect();
  const mountedItems = document.querySelectorAll('ol[aria-label="Messages"] > li').length;
  socket.receive({ type: 'done', agent_id: BOT, turn_id: 'bench', message_id: 'bench-reply' });
  window.benchResult = { windowed, frames, longTasks, mountedItems, slowFrames, deltas: sent };
}

void run();
