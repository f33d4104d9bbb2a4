// Stands in for the scroll lock that dialogs and menus bring along. That one writes a <style>
// element into the page, which the page's policy refuses (and reports on every open); this one
// holds the page still through style properties set from script, which the policy allows.
import type { ComponentType, ReactNode } from 'react';
import { useEffect } from 'react';

const IGNORED = new Set(['allowPinchZoom', 'shards']);

let locks = 0;
let before = '';

function lock(): () => void {
  if (locks === 0) {
    before = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
  }
  locks += 1;
  return () => {
    locks -= 1;
    if (locks === 0) {
      document.body.style.overflow = before;
    }
  };
}

/** What the dialogs and menus hand to the scroll lock. */
export interface RemoveScrollProps {
  readonly children?: ReactNode;
  /** The element to render in place of a wrapper, usually a slot that merges into the child. */
  readonly as?: ComponentType<{ readonly children?: ReactNode }>;
  readonly enabled?: boolean;
  /** Accepted for compatibility; the page itself never zooms. */
  readonly allowPinchZoom?: boolean;
  /** Accepted for compatibility; only the page behind is held still, so every layer scrolls. */
  readonly shards?: unknown;
  readonly [other: string]: unknown;
}

/** Holds the page behind an open dialog or menu still while it is shown. */
export function RemoveScroll({ children, as: As, enabled = true, ...rest }: RemoveScrollProps) {
  useEffect(() => (enabled ? lock() : undefined), [enabled]);
  const attributes = Object.fromEntries(
    Object.entries(rest).filter(([name]) => !IGNORED.has(name)),
  );
  if (As === undefined) {
    return <div {...attributes}>{children}</div>;
  }
  return <As {...attributes}>{children}</As>;
}
