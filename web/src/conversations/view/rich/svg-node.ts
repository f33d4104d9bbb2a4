// Turning the diagram library's SVG text into page nodes without loosening the page policy.

/** A drawing ready to be placed: its root element and the style sheet it brought along. */
export interface PreparedSvg {
  readonly root: SVGSVGElement;
  /** The drawing's own rules; adopted by the page while the drawing is shown. */
  readonly sheet: CSSStyleSheet | undefined;
}

const STYLE_MARK = 'data-korvi-style';

/**
 * Parses the SVG text of a diagram into a node of this page. This is the one place where library
 * output becomes markup: the diagram library runs in its strict mode, which sanitises the drawing
 * and drops scripts and click handlers, and it is parsed as SVG (never as HTML) into a separate
 * document before being imported. Reply text never reaches the page any other way.
 * Style elements and attributes, which the page's policy refuses in markup, are moved into a
 * constructed style sheet and style properties instead.
 */
export function prepareSvg(svgText: string): PreparedSvg | undefined {
  const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  const root = parsed.documentElement;
  if (root.namespaceURI !== 'http://www.w3.org/2000/svg' || root.localName !== 'svg') {
    return undefined;
  }
  if (parsed.getElementsByTagName('parsererror').length > 0) {
    return undefined;
  }
  for (const element of Array.from(root.querySelectorAll('script, iframe, object, embed'))) {
    element.remove();
  }
  // Belt and braces over the library's own sanitising: no handlers, no links leaving the drawing.
  for (const element of [root, ...Array.from(root.querySelectorAll('*'))]) {
    for (const attribute of Array.from(element.attributes)) {
      const name = attribute.name.toLowerCase();
      const linking = name === 'href' || name.endsWith(':href') || name === 'src';
      if (name.startsWith('on') || (linking && !attribute.value.trim().startsWith('#'))) {
        element.removeAttribute(attribute.name);
      }
    }
  }
  const rules: string[] = [];
  for (const style of Array.from(root.querySelectorAll('style'))) {
    rules.push(style.textContent);
    style.remove();
  }
  const inline: string[] = [];
  for (const element of [root, ...Array.from(root.querySelectorAll('[style]'))]) {
    const css = element.getAttribute('style');
    if (css !== null) {
      element.removeAttribute('style');
      element.setAttribute(STYLE_MARK, String(inline.length));
      inline.push(css);
    }
  }
  const imported = document.importNode(root, true) as unknown as SVGSVGElement;
  for (const element of [imported, ...Array.from(imported.querySelectorAll(`[${STYLE_MARK}]`))]) {
    const index = element.getAttribute(STYLE_MARK);
    if (index !== null && element instanceof SVGElement) {
      element.removeAttribute(STYLE_MARK);
      element.style.cssText = inline[Number(index)] ?? '';
    }
  }
  let sheet: CSSStyleSheet | undefined;
  if (rules.length > 0) {
    sheet = new CSSStyleSheet();
    sheet.replaceSync(rules.join('\n'));
  }
  return { root: imported, sheet };
}

/** Shows a drawing's style sheet in the page; the returned function takes it away again. */
export function adoptSheet(sheet: CSSStyleSheet | undefined): () => void {
  if (sheet === undefined) {
    return () => undefined;
  }
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  return () => {
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((other) => other !== sheet);
  };
}
