// The width of an element, followed as it resizes.
import { type RefCallback, useCallback, useState } from 'react';

/** A ref to put on an element and its current width (the fallback until it has been measured). */
export function useMeasuredWidth<T extends HTMLElement>(
  fallback: number,
): { readonly ref: RefCallback<T>; readonly width: number } {
  const [width, setWidth] = useState<number>();
  const ref = useCallback<RefCallback<T>>((element) => {
    if (element === null || typeof ResizeObserver === 'undefined') {
      return undefined;
    }
    const observer = new ResizeObserver((entries) => {
      const measured = entries[0]?.contentRect.width;
      // A hidden or detached element measures 0; keep the last real width rather than collapse.
      if (measured !== undefined && measured > 0) {
        setWidth(Math.floor(measured));
      }
    });
    observer.observe(element);
    return () => {
      observer.disconnect();
    };
  }, []);
  return { ref, width: width ?? fallback };
}
