import { describe, expect, it } from 'vitest';
import { prepareSvg } from './svg-node.ts';

const SVG = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" id="korvi-diagram-1" style="max-width: 200px">
  <style>#korvi-diagram-1 .node rect { fill: #eee; }</style>
  <script>window.korviPwned = 1</script>
  <g class="node" onclick="window.korviPwned = 2"><rect style="stroke: red" width="10" height="10"/></g>
  <a href="javascript:window.korviPwned = 3"><text>A</text></a>
  <a xlink:href="data:text/html,x"><text>B</text></a>
  <image href="https://tracker.example/x.png"/>
  <use href="#marker"/>
</svg>`;

describe('prepareSvg', () => {
  it('imports a drawing without scripts, handlers, outside links or inline style markup', () => {
    const prepared = prepareSvg(SVG);
    if (prepared === undefined) {
      throw new Error('not prepared');
    }
    const { root } = prepared;
    expect(root.ownerDocument).toBe(document);
    expect(root.querySelector('script, style')).toBeNull();
    expect(root.querySelector('[onclick]')).toBeNull();
    const links = Array.from(root.querySelectorAll('*'), (element) =>
      Array.from(element.attributes)
        .filter((attribute) => attribute.name.endsWith('href'))
        .map((attribute) => attribute.value),
    ).flat();
    expect(links).toEqual(['#marker']);
    // Styles move from attributes to properties, which the page policy allows.
    expect(root.getAttribute('style')).toBe('max-width: 200px;');
    expect(root.style.maxWidth).toBe('200px');
    expect(root.querySelector('rect')?.style.stroke).toBe('red');
    expect(root.querySelector('[data-korvi-style]')).toBeNull();
    expect(Array.from(prepared.sheet?.cssRules ?? [], (rule) => rule.cssText)).toEqual([
      '#korvi-diagram-1 .node rect { fill: rgb(238, 238, 238); }',
    ]);
  });

  it.each([
    ['not XML', '<svg><g></svg'],
    ['HTML, not SVG', '<html xmlns="http://www.w3.org/1999/xhtml"><body/></html>'],
  ])('refuses %s', (_, text) => {
    expect(prepareSvg(text)).toBeUndefined();
  });
});
