import { useRef, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import { shownWidth, type PanelSize, type ResizeKey } from './panel-width.ts';
import { canCollapse, COLLAPSED_WIDTH, type PanelLimits } from './sections.ts';
import './side-panel.css';

/** Props of {@link ResizablePanel}. */
export interface ResizablePanelProps {
  readonly limits: PanelLimits;
  readonly size: PanelSize;
  /** The edge was dragged to this width, measured from the panel's fixed side. */
  readonly onDrag: (width: number) => void;
  /** A key pressed on the handle; the arrow keys arrive as widening right and narrowing left. */
  readonly onKey: (key: ResizeKey) => void;
  /** The side whose edge moves: panels on the left of the window move their right edge. */
  readonly edge?: 'left' | 'right';
  /** Makes the panel a complementary landmark with this name. */
  readonly label?: string;
  readonly children: ReactNode;
}

const KEYS: ReadonlySet<string> = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End']);

// On a left edge the arrow pointing away from the panel widens it, so the keys swap meaning.
const MIRRORED: Readonly<Record<ResizeKey, ResizeKey>> = {
  ArrowLeft: 'ArrowRight',
  ArrowRight: 'ArrowLeft',
  Home: 'Home',
  End: 'End',
};

/** A side panel whose edge can be dragged, or moved with the arrow keys once focused. */
export function ResizablePanel({
  limits,
  size,
  onDrag,
  onKey,
  edge = 'right',
  label,
  children,
}: ResizablePanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const width = shownWidth(size);

  const follow = (event: PointerEvent<HTMLDivElement>): void => {
    const box = panel.current?.getBoundingClientRect();
    const dragged =
      edge === 'right' ? event.clientX - (box?.left ?? 0) : (box?.right ?? 0) - event.clientX;
    onDrag(Math.round(dragged));
  };
  const onPointerDown = (event: PointerEvent<HTMLDivElement>): void => {
    if (event.button !== 0) {
      return;
    }
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>): void => {
    if (event.currentTarget.hasPointerCapture(event.pointerId)) {
      follow(event);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>): void => {
    if (KEYS.has(event.key)) {
      event.preventDefault();
      const key = event.key as ResizeKey;
      onKey(edge === 'right' ? key : MIRRORED[key]);
    }
  };

  return (
    <div
      ref={panel}
      className="korvi-side-panel"
      style={{ width }}
      role={label === undefined ? undefined : 'complementary'}
      aria-label={label}
      data-edge={edge}
      data-collapsed={size.collapsed || undefined}
    >
      <div className="korvi-side-panel-body">{children}</div>
      <div
        className="korvi-panel-handle"
        role="separator"
        aria-orientation="vertical"
        aria-label={`Resize ${limits.name}`}
        aria-valuenow={width}
        aria-valuemin={canCollapse(limits) ? COLLAPSED_WIDTH : limits.leastOpen}
        aria-valuemax={limits.greatest}
        tabIndex={0}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onKeyDown={onKeyDown}
      />
    </div>
  );
}
