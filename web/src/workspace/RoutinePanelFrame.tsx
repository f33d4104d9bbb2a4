// The routine panel's resizable frame beside the routines list.
import { useState, type ReactNode } from 'react';
import { dragTo, keyResize, type PanelSize } from './panel-width.ts';
import { ResizablePanel } from './ResizablePanel.tsx';
import type { PanelLimits } from './sections.ts';

/** The routine panel's widths: 440 pixels at first, between 360 and 680 when resized. */
export const ROUTINE_PANEL: PanelLimits = {
  name: 'routine panel',
  initial: 440,
  leastOpen: 360,
  greatest: 680,
  collapseBelow: 0,
};

/** Holds a routine's panel at the window's right, its left edge dragged or moved by keys. */
export function RoutinePanelFrame({
  label,
  children,
}: {
  readonly label: string;
  readonly children: ReactNode;
}) {
  const [size, setSize] = useState<PanelSize>({ width: ROUTINE_PANEL.initial, collapsed: false });
  return (
    <ResizablePanel
      limits={ROUTINE_PANEL}
      size={size}
      edge="left"
      label={label}
      onDrag={(width) => {
        setSize(dragTo(ROUTINE_PANEL, width));
      }}
      onKey={(key) => {
        setSize((now) => keyResize(ROUTINE_PANEL, now, key));
      }}
    >
      {children}
    </ResizablePanel>
  );
}
