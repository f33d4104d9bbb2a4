// Math of a reply typeset by the math library, or shown as its TeX until the library has loaded.
import { useLayoutEffect, useRef } from 'react';
import { lazyModule, useLazyModule } from './lazy.ts';
import './rich.css';

const typesetter = lazyModule(() => import('./katex-chunk.ts'));

/** Props of {@link MathTex}. */
export interface MathTexProps {
  readonly tex: string;
  /** Display math: its own centred box instead of a run inside the line. */
  readonly display: boolean;
}

/** One piece of math. */
export function MathTex({ tex, display }: MathTexProps) {
  const module = useLazyModule(typesetter);
  const target = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    if (module !== undefined && target.current !== null) {
      module.renderTex(tex, target.current, display);
    }
  }, [module, tex, display]);
  if (module === undefined) {
    return display ? (
      <div className="korvi-rich-math-block">
        <code className="korvi-reply-math">{tex}</code>
      </div>
    ) : (
      <code className="korvi-reply-math">{tex}</code>
    );
  }
  return display ? (
    <div className="korvi-rich-math-block" data-tex={tex}>
      <span ref={target} />
    </div>
  ) : (
    <span ref={target} className="korvi-rich-math-inline" data-tex={tex} />
  );
}
