import { describe, expect, it } from 'vitest';
import { drawingSheet, prepareSvg } from './svg-node.ts';

const SVG = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" id="korvi-diagram-1" style="max-width: 200px">
  <style>#korvi-diagram-1 .node rect { fill: #eee; }</style>
  <script>window.korviPwned = 1</script>
  <g class="node" onclick="window.korviPwned = 2"><rect style="stroke: red; fill: url(https://tracker.example/a.png)" width="10" height="10"/></g>
  <a href="javascript:window.korviPwned = 3"><text>A</text></a>
  <a xlink:href="data:text/html,x"><text>B</text></a>
  <a><animate attributeName="href" values="javascript:window.korviPwned = 4"/><text>C</text></a>
  <image href="https://tracker.example/x.png"/>
  <foreignObject><div xmlns="http://www.w3.org/1999/xhtml"><img src="https://tracker.example/y.png"/>label</div></foreignObject>
  <path fill="url(https://tracker.example/p.svg#g)" marker-end="url(#marker)"/>
  <use href="#marker"/>
</svg>`;

/** A drawing as the diagram library leaves it: an element of this page, outside the document. */
function drawn(text: string): Element {
  return document.importNode(
    new DOMParser().parseFromString(text, 'image/svg+xml').documentElement,
    true,
  );
}

describe('prepareSvg', () => {
  it('copies a drawing without scripts, handlers, outside links or anything that fetches', () => {
    const source = drawn(SVG);
    const prepared = prepareSvg(source);
    if (prepared === undefined) {
      throw new Error('not prepared');
    }
    const { root } = prepared;
    expect(root).not.toBe(source);
    expect(root.ownerDocument).toBe(document);
    expect(root.querySelector('script, style, image, foreignObject, animate')).toBeNull();
    expect(root.querySelector('[onclick]')).toBeNull();
    expect(root.textContent).not.toContain('label');
    const addresses = Array.from(root.querySelectorAll('*'), (element) =>
      Array.from(element.attributes)
        .filter((attribute) => /href$|^fill$|^marker/.test(attribute.name))
        .map((attribute) => `${attribute.name}=${attribute.value}`),
    ).flat();
    expect(addresses).toEqual(['marker-end=url(#marker)', 'href=#marker']);
    // Styles stay properties of the copied nodes, without the parts that would fetch.
    expect(root.style.maxWidth).toBe('200px');
    const rect = root.querySelector('rect');
    expect(rect?.style.stroke).toBe('red');
    expect(rect?.style.fill).toBe('');
    expect(Array.from(prepared.sheet?.cssRules ?? [], (rule) => rule.cssText)).toEqual([
      '#korvi-diagram-1 .node rect { fill: rgb(238, 238, 238); }',
    ]);
  });

  it.each([
    ['an HTML element', '<div xmlns="http://www.w3.org/1999/xhtml"/>'],
    ['an SVG group', '<g xmlns="http://www.w3.org/2000/svg"/>'],
  ])('refuses %s', (_, text) => {
    expect(prepareSvg(drawn(text))).toBeUndefined();
  });
});

describe('drawingSheet', () => {
  it('keeps the rules and drops declarations that fetch from outside', () => {
    const sheet = drawingSheet(
      [
        '#d .a { fill: red; background: url("https://tracker.example/b.png"); }',
        '#d .b { fill: url(#gradient); }',
        '@media (min-width: 1px) { #d .c { stroke: blue; cursor: url(https://tracker.example/c.cur), auto; } }',
      ].join('\n'),
    );
    const text = Array.from(sheet.cssRules, (rule) => rule.cssText).join('\n');
    expect(text).toMatch(/#d \.a \{ fill: red;/);
    expect(text).toMatch(/#d \.b \{ fill: url\("?#gradient"?\);/);
    expect(text).toContain('stroke: blue');
    expect(text).not.toContain('tracker');
  });
});
