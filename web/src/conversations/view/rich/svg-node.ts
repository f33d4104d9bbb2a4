// Turning the diagram library's drawing into page nodes without loosening the page policy.

/** A drawing ready to be placed: its root element and the style sheet it brought along. */
export interface PreparedSvg {
  readonly root: SVGSVGElement;
  /** The drawing's own rules; adopted by the page while the drawing is shown. */
  readonly sheet: CSSStyleSheet | undefined;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

// Style values that make the browser fetch something; a reference to a part of the drawing
// itself (`url(#marker)`) is the only address a drawing keeps.
const FETCHING = /\b(?:url|src)\(\s*(?!["']?#)|\bimage(?:-set)?\(/i;

// Elements that run script, fetch content, animate attributes (an animated href is a link too)
// or carry markup that is not SVG. Labels are drawn as SVG text, so a drawing needs none of them.
const DROPPED = new Set([
  'script',
  'foreignobject',
  'image',
  'feimage',
  'iframe',
  'object',
  'embed',
  'animate',
  'animatemotion',
  'animatetransform',
  'set',
  'discard',
]);

/** Removes every declaration whose value would fetch from outside the drawing. */
export function cleanDeclarations(style: CSSStyleDeclaration): void {
  for (const name of Array.from(style)) {
    if (FETCHING.test(style.getPropertyValue(name))) {
      style.removeProperty(name);
    }
  }
}

interface RuleParent {
  readonly cssRules: CSSRuleList;
}

function cleanRules(parent: RuleParent, remove: (index: number) => void): void {
  for (let index = parent.cssRules.length - 1; index >= 0; index -= 1) {
    const rule = parent.cssRules[index];
    if (rule === undefined) {
      continue;
    }
    const style = 'style' in rule ? rule.style : undefined;
    if (style instanceof CSSStyleDeclaration) {
      cleanDeclarations(style);
    } else if (FETCHING.test(rule.cssText) && !('cssRules' in rule)) {
      remove(index);
      continue;
    }
    if ('cssRules' in rule && rule.cssRules instanceof CSSRuleList) {
      const group = rule as CSSRule & RuleParent;
      cleanRules(group, (at) => {
        if (group instanceof CSSGroupingRule) {
          group.deleteRule(at);
        }
      });
    }
  }
}

/**
 * A constructed style sheet of a drawing's rules, without anything that fetches from outside.
 * Constructed sheets are allowed by the page policy where a `<style>` element is not.
 */
export function drawingSheet(css: string): CSSStyleSheet {
  const sheet = new CSSStyleSheet();
  // A constructed sheet ignores @import rules, so nothing is loaded while the rules are read.
  sheet.replaceSync(css);
  cleanRules(sheet, (at) => {
    sheet.deleteRule(at);
  });
  return sheet;
}

function cleanElement(element: Element): void {
  for (const attribute of Array.from(element.attributes)) {
    const name = attribute.name.toLowerCase();
    const value = attribute.value.trim();
    const linking = name === 'href' || name.endsWith(':href') || name === 'src';
    if (name === 'style') {
      if (element instanceof SVGElement && FETCHING.test(value)) {
        cleanDeclarations(element.style);
      }
    } else if (
      name.startsWith('on') ||
      (linking && !value.startsWith('#')) ||
      FETCHING.test(value)
    ) {
      element.removeAttribute(attribute.name);
    }
  }
}

/**
 * Copies the diagram library's drawing into a node of this page that can be shown. This is the
 * one place where library output becomes page content: the library runs in its strict mode,
 * which sanitises labels and drops scripts and click handlers, and this copy keeps only SVG
 * elements without handlers, without links leaving the drawing and without anything that
 * fetches from outside. The drawing is copied as nodes, never parsed from markup, so its style
 * attributes carry over as style properties, which the page policy allows; its `<style>`
 * elements, which the policy refuses, become a constructed style sheet instead.
 */
export function prepareSvg(drawn: Element): PreparedSvg | undefined {
  if (drawn.namespaceURI !== SVG_NS || drawn.localName !== 'svg') {
    return undefined;
  }
  const root = document.importNode(drawn, true) as SVGSVGElement;
  const rules: string[] = [];
  for (const element of Array.from(root.querySelectorAll('*'))) {
    if (element.namespaceURI !== SVG_NS || DROPPED.has(element.localName.toLowerCase())) {
      element.remove();
    } else if (element.localName === 'style') {
      rules.push(element.textContent);
      element.remove();
    }
  }
  for (const element of [root, ...Array.from(root.querySelectorAll('*'))]) {
    cleanElement(element);
  }
  return { root, sheet: rules.length > 0 ? drawingSheet(rules.join('\n')) : undefined };
}

/** Shows a drawing's style sheet in the page; the returned function takes it away again. */
export function adoptSheet(sheet: CSSStyleSheet | undefined): () => void {
  if (sheet === undefined) {
    return () => undefined;
  }
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  // The same drawing may be shown twice at once (in the reply and full screen), each showing
  // adopting the sheet once; taking one away leaves the other's.
  return () => {
    const sheets = [...document.adoptedStyleSheets];
    const at = sheets.lastIndexOf(sheet);
    if (at >= 0) {
      sheets.splice(at, 1);
      document.adoptedStyleSheets = sheets;
    }
  };
}
