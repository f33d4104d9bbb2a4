// The scrolling list of a conversation. Only the rows in sight plus a margin are mounted; the rest
// are stood in for by padding worked out from measured heights (estimated until measured). While
// the person reads at the bottom, every change keeps the newest row in sight.
import {
  memo,
  useCallback,
  useLayoutEffect,
  useReducer,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import type { DisplayRow } from './day-label.ts';
import { nearBottom } from './follow-rule.ts';
import { JumpButton } from './JumpButton.tsx';
import { RowHeights, rowOffsets, windowRange } from './window-range.ts';

/** Space kept between rows, in pixels; part of each row's measured slot. */
export const ROW_GAP = 12;
// Padding above the first and below the last row.
const EDGE = 16;
// Share of the remaining distance a jump back covers each frame, and its smallest step in pixels.
const JUMP_EASE = 0.22;
const JUMP_MIN_STEP = 24;
// A viewport not measured yet (first render, tests without layout) counts as this tall.
const FALLBACK_VIEWPORT = 800;

/** Props of {@link MessageList}. */
export interface MessageListProps {
  readonly rows: readonly DisplayRow[];
  /** Draws one row as exactly one `<li>`; should keep its identity between renders. */
  readonly renderRow: (row: DisplayRow) => ReactNode;
  readonly streaming: boolean;
  /** Mount every row instead of a window (for comparison). */
  readonly windowed?: boolean;
  /** Drawn over the list, such as a running talk between bots. */
  readonly overlay?: ReactNode;
}

/**
 * Following: every change keeps the bottom in sight. Away: the person scrolled up. Jumping: a
 * smooth scroll back down is under way, and positions passed on the way mean nothing.
 */
type Mode = 'following' | 'away' | 'jumping';

interface RowViewProps {
  readonly row: DisplayRow;
  readonly renderRow: (row: DisplayRow) => ReactNode;
}

// A row redraws only when its message (records are replaced, never changed) or its day changes.
const RowView = memo(
  function RowView({ row, renderRow }: RowViewProps) {
    return renderRow(row);
  },
  (a, b) =>
    a.renderRow === b.renderRow &&
    a.row.key === b.row.key &&
    (a.row.kind === 'day'
      ? b.row.kind === 'day'
      : b.row.kind === 'message' && a.row.message === b.row.message),
);

/** What the latest render laid out, for the observers and handlers that run after it. */
interface Drawn {
  readonly keys: readonly string[];
  readonly offsets: readonly number[];
  readonly mounted: readonly DisplayRow[];
  readonly start: number;
}

/** The message rows with their day separators, windowed, following the bottom. */
export function MessageList({
  rows,
  renderRow,
  streaming,
  windowed = true,
  overlay,
}: MessageListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLOListElement>(null);
  const [heights] = useState(() => new RowHeights());
  const keysOf = useRef(new WeakMap<Element, string>());
  const observer = useRef<ResizeObserver | undefined>(undefined);
  const [mode, setModeState] = useState<Mode>('following');
  const modeNow = useRef<Mode>('following');
  // Where the list stood when it last scrolled, to tell the person scrolling up from growth.
  const lastTop = useRef(0);
  // The next scroll event is the list's own move to the bottom, not the person's.
  const ownScroll = useRef(false);
  const [view, setView] = useState({ top: 0, height: 0 });
  const [, remeasured] = useReducer((n: number) => n + 1, 0);

  const keys = rows.map((row) => row.key);
  const offsets = rowOffsets(keys, heights);
  const total = offsets[keys.length] ?? 0;
  const viewport = view.height > 0 ? view.height : FALLBACK_VIEWPORT;
  const top = mode === 'following' ? Math.max(0, total - viewport) : view.top - EDGE;
  const range = windowed
    ? windowRange(offsets, top, viewport, Math.max(400, viewport))
    : { start: 0, end: rows.length };
  const before = offsets[range.start] ?? 0;
  const after = total - (offsets[range.end] ?? total);
  const mounted = rows.slice(range.start, range.end);
  const drawn = useRef<Drawn>({ keys, offsets, mounted, start: range.start });

  const setMode = useCallback((next: Mode) => {
    modeNow.current = next;
    setModeState(next);
  }, []);

  const stickToBottom = useCallback(() => {
    const box = scroller.current;
    if (box !== null && modeNow.current === 'following') {
      const bottom = box.scrollHeight - box.clientHeight;
      if (Math.abs(box.scrollTop - bottom) >= 1) {
        box.scrollTop = bottom;
        ownScroll.current = true;
      }
      lastTop.current = box.scrollTop;
    }
  }, []);

  // Rows above the top of the view that change height would push what the person reads; the
  // scroll position moves by the same amount so the view stays put.
  const remeasure = useCallback(
    (elements: readonly Element[]) => {
      const box = scroller.current;
      const { keys: order, offsets: tops } = drawn.current;
      let shift = 0;
      let changed = false;
      for (const element of elements) {
        const key = keysOf.current.get(element);
        // A row scrolled out of the window reports a last size of nothing as it leaves.
        if (key === undefined || !(element instanceof HTMLElement) || !element.isConnected) {
          observer.current?.unobserve(element);
          continue;
        }
        const height = element.offsetHeight + ROW_GAP;
        if (heights.has(key) && heights.height(key) === height) {
          continue;
        }
        const i = order.indexOf(key);
        const delta = heights.set(key, height);
        changed = true;
        if (box !== null && i >= 0 && (tops[i + 1] ?? 0) + EDGE <= box.scrollTop) {
          shift += delta;
        }
      }
      if (box !== null && shift !== 0 && modeNow.current === 'away') {
        box.scrollTop += shift;
        lastTop.current = box.scrollTop;
      }
      if (changed) {
        remeasured();
      }
    },
    [heights],
  );

  useLayoutEffect(() => {
    const box = scroller.current;
    if (box === null || typeof ResizeObserver === 'undefined') {
      return undefined;
    }
    // Layout is already done when this runs: the view is corrected at once, and the window is
    // worked out again on the next render (a mounted row's growth moves no padding).
    const rowsObserver = new ResizeObserver((entries) => {
      remeasure(entries.map((entry) => entry.target));
      stickToBottom();
    });
    observer.current = rowsObserver;
    // The box and the list inside it: whatever grows, this runs once a frame after layout, so
    // keeping the bottom in sight here costs no extra layout however many pieces arrived.
    const boxObserver = new ResizeObserver(() => {
      const height = box.clientHeight;
      setView((old) => (old.height === height ? old : { top: box.scrollTop, height }));
      stickToBottom();
    });
    boxObserver.observe(box);
    if (list.current !== null) {
      // The padding that stands in for unmounted rows counts too.
      boxObserver.observe(list.current, { box: 'border-box' });
    }
    return () => {
      rowsObserver.disconnect();
      boxObserver.disconnect();
    };
  }, [remeasure, stickToBottom]);

  // After every render: label and measure newly mounted rows, then keep the bottom in sight.
  useLayoutEffect(() => {
    drawn.current = { keys, offsets, mounted, start: range.start };
    const element = list.current;
    if (element === null) {
      return;
    }
    const fresh: Element[] = [];
    Array.from(element.children).forEach((child, i) => {
      const row = mounted[i];
      if (row === undefined) {
        return;
      }
      if (keysOf.current.get(child) !== row.key) {
        keysOf.current.set(child, row.key);
        child.setAttribute('data-row-key', row.key);
        observer.current?.observe(child, { box: 'border-box' });
      }
      child.setAttribute('aria-setsize', String(keys.length));
      child.setAttribute('aria-posinset', String(range.start + i + 1));
      if (!heights.has(row.key)) {
        fresh.push(child);
      }
    });
    if (fresh.length > 0) {
      remeasure(fresh);
      stickToBottom();
    }
  });

  const onScroll = (): void => {
    const box = scroller.current;
    if (box === null) {
      return;
    }
    if (ownScroll.current && modeNow.current === 'following') {
      ownScroll.current = false;
      return;
    }
    ownScroll.current = false;
    const near = nearBottom(box);
    // Content that grew since the list last scrolled down does not count as scrolling away; only
    // moving up does.
    const movedUp = box.scrollTop < lastTop.current - 1;
    lastTop.current = box.scrollTop;
    if (modeNow.current === 'following') {
      if (movedUp && !near) {
        setMode('away');
      }
    } else if (modeNow.current === 'away') {
      setMode(near ? 'following' : 'away');
    }
    setView({ top: box.scrollTop, height: box.clientHeight });
  };

  // Scrolling up by hand stops following at once, before a streaming change can pull it back.
  const leave = (): void => {
    const box = scroller.current;
    if (box !== null && modeNow.current !== 'away') {
      setView({ top: box.scrollTop, height: box.clientHeight });
      setMode('away');
    }
  };

  // The jump back eases down a little each frame toward wherever the bottom is by then, so rows
  // measured and text arriving on the way do not leave it short.
  const jumpFrame = useRef(0);
  useLayoutEffect(
    () => () => {
      cancelAnimationFrame(jumpFrame.current);
    },
    [],
  );
  const jump = (): void => {
    const box = scroller.current;
    if (box === null) {
      return;
    }
    const distance = box.scrollHeight - box.clientHeight - box.scrollTop;
    const still = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    if (still || distance < 2) {
      setMode('following');
      stickToBottom();
      return;
    }
    // A long way up, most of the distance is skipped so the smooth part stays short.
    if (distance > 3 * box.clientHeight) {
      box.scrollTop = box.scrollHeight - 2 * box.clientHeight;
    }
    setMode('jumping');
    const step = (): void => {
      const el = scroller.current;
      if (el === null || modeNow.current !== 'jumping') {
        return;
      }
      const remaining = el.scrollHeight - el.clientHeight - el.scrollTop;
      if (remaining < 2) {
        setMode('following');
        stickToBottom();
        return;
      }
      el.scrollTop += Math.max(remaining * JUMP_EASE, Math.min(remaining, JUMP_MIN_STEP));
      lastTop.current = el.scrollTop;
      jumpFrame.current = requestAnimationFrame(step);
    };
    jumpFrame.current = requestAnimationFrame(step);
  };

  return (
    <div className="korvi-chat-list">
      <div
        ref={scroller}
        className="korvi-chat-scroller"
        // Keyboard scrolling needs the box itself to take focus.
        tabIndex={0}
        onScroll={onScroll}
        onWheel={(event) => {
          if (event.deltaY < 0) {
            leave();
          }
        }}
        onKeyDown={(event) => {
          if (['ArrowUp', 'PageUp', 'Home'].includes(event.key)) {
            leave();
          }
        }}
      >
        <ol
          ref={list}
          aria-label="Messages"
          className="korvi-chat-messages"
          style={{ paddingTop: EDGE + before, paddingBottom: EDGE + after }}
        >
          {mounted.map((row) => (
            <RowView key={row.key} row={row} renderRow={renderRow} />
          ))}
        </ol>
      </div>
      {overlay}
      {mode === 'away' && <JumpButton streaming={streaming} onJump={jump} />}
    </div>
  );
}
