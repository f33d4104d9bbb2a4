// The math typesetter and its style sheet, loaded together the first time a reply shows math.
import katex from 'katex';
import 'katex/dist/katex.min.css';

/** Typesets TeX into an element: untrusted input, so no trusted commands and errors drawn in place. */
export function renderTex(tex: string, element: HTMLElement, display: boolean): void {
  katex.render(tex, element, {
    displayMode: display,
    throwOnError: false,
    trust: false,
    strict: 'ignore',
    output: 'htmlAndMathml',
  });
}
