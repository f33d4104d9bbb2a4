// A hidden place in the page where the diagram library draws. The library measures its text
// through layout, so it needs an element that is laid out; a detached document measures
// everything as zero. It finds its drawing by id in the document, so the place is in the page
// itself rather than in a shadow root. While it draws, the library writes `style` attributes
// and a `<style>` element, both refused by the page policy; writes into this place become style
// properties and a constructed style sheet instead, which the policy allows, and anything in
// them that would fetch from outside is dropped before it applies.
import { cleanDeclarations, drawingSheet } from './svg-node.ts';

interface Capture {
  readonly place: HTMLElement;
  readonly sheets: CSSStyleSheet[];
  readonly rules: string[];
}

let active: Capture | undefined;

/* eslint-disable @typescript-eslint/unbound-method -- the originals are only ever called with an explicit receiver. */
const original = {
  setAttribute: Element.prototype.setAttribute,
  insertBefore: Node.prototype.insertBefore,
  appendChild: Node.prototype.appendChild,
};
/* eslint-enable @typescript-eslint/unbound-method */

function inPlace(node: Node): boolean {
  return active?.place.contains(node) ?? false;
}

function setAttribute(this: Element, name: string, value: string): void {
  if (
    name.toLowerCase() === 'style' &&
    (this instanceof SVGElement || this instanceof HTMLElement) &&
    inPlace(this)
  ) {
    this.style.cssText = value;
    cleanDeclarations(this.style);
    return;
  }
  original.setAttribute.call(this, name, value);
}

/** Takes a `<style>` element headed for the drawing; answers whether it was taken. */
function tookStyle(parent: Node, node: Node): boolean {
  if (
    active === undefined ||
    !(node instanceof HTMLStyleElement || node instanceof SVGStyleElement) ||
    !inPlace(parent)
  ) {
    return false;
  }
  const sheet = drawingSheet(node.textContent);
  active.sheets.push(sheet);
  active.rules.push(node.textContent);
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  return true;
}

function insertBefore<T extends Node>(this: Node, node: T, child: Node | null): T {
  return tookStyle(this, node) ? node : (original.insertBefore.call(this, node, child) as T);
}

function appendChild<T extends Node>(this: Node, node: T): T {
  return tookStyle(this, node) ? node : (original.appendChild.call(this, node) as T);
}

/** What a drawing left: the rules of the `<style>` elements it wrote. */
export interface ScratchRules {
  readonly rules: readonly string[];
}

/**
 * Runs `draw` with a hidden, laid-out element of the page to draw into, and answers its result
 * with the style rules the drawing wrote. Drawings must not overlap; the place and its style
 * sheets are gone when the returned promise settles.
 */
export async function drawInScratch<T>(
  draw: (place: HTMLElement) => Promise<T>,
): Promise<ScratchRules & { readonly value: T }> {
  if (active !== undefined) {
    throw new Error('a drawing is already running');
  }
  const place = document.createElement('div');
  place.setAttribute('aria-hidden', 'true');
  place.inert = true;
  // Laid out for measuring, but out of sight and out of the way.
  place.style.position = 'fixed';
  place.style.left = '-100000px';
  place.style.top = '0';
  place.style.width = '1200px';
  place.style.visibility = 'hidden';
  place.style.pointerEvents = 'none';
  place.style.contain = 'layout paint';
  document.body.append(place);
  const capture: Capture = { place, sheets: [], rules: [] };
  active = capture;
  Element.prototype.setAttribute = setAttribute;
  Node.prototype.insertBefore = insertBefore;
  Node.prototype.appendChild = appendChild;
  try {
    const value = await draw(place);
    return { value, rules: capture.rules };
  } finally {
    Element.prototype.setAttribute = original.setAttribute;
    Node.prototype.insertBefore = original.insertBefore;
    Node.prototype.appendChild = original.appendChild;
    active = undefined;
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter(
      (sheet) => !capture.sheets.includes(sheet),
    );
    place.remove();
  }
}
