// How dragging or arrow keys change a side panel's width.
import { canCollapse, COLLAPSED_WIDTH, type PanelLimits } from './sections.ts';

/** A resizable panel's size: its last open width and whether it is collapsed. */
export interface PanelSize {
  readonly width: number;
  readonly collapsed: boolean;
}

/** The width a panel takes on screen. */
export function shownWidth(size: PanelSize): number {
  return size.collapsed ? COLLAPSED_WIDTH : size.width;
}

/**
 * The size after dragging the panel's edge to `width`: the drag is bounded to the collapsed
 * width and the greatest width; below the collapse width the panel collapses, otherwise it opens
 * at least at its least open width.
 */
export function dragTo(limits: PanelLimits, width: number): PanelSize {
  const bounded = Math.min(Math.max(width, COLLAPSED_WIDTH), limits.greatest);
  if (bounded < limits.collapseBelow) {
    return { width: limits.leastOpen, collapsed: true };
  }
  return { width: Math.max(bounded, limits.leastOpen), collapsed: false };
}

/** Pixels one arrow-key press moves a panel's edge. */
export const KEY_STEP = 20;

/** A key that resizes a panel from its handle. */
export type ResizeKey = 'ArrowLeft' | 'ArrowRight' | 'Home' | 'End';

/**
 * The size after a key press on the panel's handle. Dragging by small steps could never cross
 * the gap between the collapsed and the least open width, so the keys jump it: narrowing at the
 * least open width collapses, widening a collapsed panel opens it at the least open width.
 */
export function keyResize(limits: PanelLimits, size: PanelSize, key: ResizeKey): PanelSize {
  if (!canCollapse(limits)) {
    // A panel that cannot collapse only moves between its least open and greatest widths.
    const step = key === 'ArrowRight' ? KEY_STEP : key === 'ArrowLeft' ? -KEY_STEP : 0;
    const width =
      key === 'Home' ? limits.leastOpen : key === 'End' ? limits.greatest : size.width + step;
    return {
      width: Math.min(Math.max(width, limits.leastOpen), limits.greatest),
      collapsed: false,
    };
  }
  switch (key) {
    case 'Home':
      return { width: size.width, collapsed: true };
    case 'End':
      return { width: limits.greatest, collapsed: false };
    case 'ArrowRight':
      if (size.collapsed) {
        return { width: limits.leastOpen, collapsed: false };
      }
      return { width: Math.min(size.width + KEY_STEP, limits.greatest), collapsed: false };
    case 'ArrowLeft':
      if (size.collapsed) {
        return size;
      }
      if (size.width <= limits.leastOpen) {
        return { width: size.width, collapsed: true };
      }
      return { width: Math.max(size.width - KEY_STEP, limits.leastOpen), collapsed: false };
  }
}
