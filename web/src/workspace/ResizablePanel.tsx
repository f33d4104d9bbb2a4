import { useRef, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import { shownWidth, type PanelSize, type ResizeKey } from './panel-width.ts';
import { COLLAPSED_WIDTH, type PanelLimits } from './sections.ts';
import './side-panel.css';

/** Props of {@link ResizablePanel}. */
export interface ResizablePanelProps {
  readonly limits: PanelLimits;
  readonly size: PanelSize;
  /** The edge was dragged to this width, measured from the panel's left side. */
  readonly onDrag: (width: number) => void;
  readonly onKey: (key: ResizeKey) => void;
  readonly children: ReactNode;
}

const KEYS: ReadonlySet<string> = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End']);

/** A side panel whose right edge can be dragged, or moved with the arrow keys once focused. */
export function ResizablePanel({ limits, size, onDrag, onKey, children }: ResizablePanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const width = shownWidth(size);

  const follow = (event: PointerEvent<HTMLDivElement>): void => {
    const left = panel.current?.getBoundingClientRect().left ?? 0;
    onDrag(Math.round(event.clientX - left));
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
      onKey(event.key as ResizeKey);
    }
  };

  return (
    <div
      ref={panel}
      className="korvi-side-panel"
      style={{ width }}
      data-collapsed={size.collapsed || undefined}
    >
      <div className="korvi-side-panel-body">{children}</div>
      <div
        className="korvi-panel-handle"
        role="separator"
        aria-orientation="vertical"
        aria-label={`Resize ${limits.name}`}
        aria-valuenow={width}
        aria-valuemin={COLLAPSED_WIDTH}
        aria-valuemax={limits.greatest}
        tabIndex={0}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onKeyDown={onKeyDown}
      />
    </div>
  );
}
