// The math typesetter and its style sheet, loaded together the first time a reply shows math.
import katex from 'katex';
import 'katex/dist/katex.min.css';

/**
 * Typesets TeX into an element: untrusted input, so no trusted commands and errors drawn in place.
 * Some input still makes the typesetter throw (deep nesting overflows its stack whatever its
 * settings say), so that too is drawn in place as the TeX itself.
 */
export function renderTex(tex: string, element: HTMLElement, display: boolean): void {
  try {
    katex.render(tex, element, {
      displayMode: display,
      throwOnError: false,
      trust: false,
      strict: 'ignore',
      output: 'htmlAndMathml',
    });
  } catch {
    const shown = document.createElement('span');
    shown.className = 'katex-error';
    shown.textContent = tex;
    element.replaceChildren(shown);
  }
}
