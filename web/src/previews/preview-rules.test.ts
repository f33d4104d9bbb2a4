import { describe, expect, it } from 'vitest';
import type { DocBlock } from './readers/docx.ts';
import {
  codeLanguage,
  currentPage,
  fitPageZoom,
  fitWidthZoom,
  listMarkers,
  stepZoom,
} from './preview-rules.ts';

const item = (depth: number, ordered = true): DocBlock => ({
  type: 'item',
  ordered,
  depth,
  text: 'x',
});

describe('preview rules', () => {
  it('numbers list items per depth: deeper restarts nothing above, shallower drops deeper counts, other blocks reset', () => {
    const blocks: DocBlock[] = [
      item(0),
      item(1),
      item(1),
      item(0),
      item(1),
      item(0, false),
      item(0),
      { type: 'paragraph', text: 'p' },
      item(0),
    ];
    expect(listMarkers(blocks)).toEqual(['1.', '1.', '2.', '2.', '1.', '•', '3.', undefined, '1.']);
  });

  it.each([
    ['a.mjs', 'javascript'],
    ['a.kt', 'kotlin'],
    ['a.H', 'c'],
    ['a.yml', 'yaml'],
    ['a.go', 'go'],
    ['logo.svg', 'svg'],
  ])('colours %s as %s', (name, language) => {
    expect(codeLanguage(name)).toBe(language);
  });

  it('fits pages to the view, steps the zoom and tracks the page under the middle', () => {
    expect(fitWidthZoom(660, 612)).toBe(1);
    expect(fitWidthZoom(2000, 460)).toBe(2);
    expect(fitPageZoom(2000, 840, 460, 396)).toBe(2);
    expect(fitPageZoom(2000, 444, 460, 396)).toBe(1);
    expect(stepZoom(1, 'in')).toBe(1.25);
    expect(stepZoom(1.245, 'in')).toBe(1.5);
    expect(stepZoom(0.9, 'out')).toBe(0.8);
    expect(stepZoom(0.675, 'out')).toBe(0.5);
    expect(stepZoom(3, 'in')).toBe(3);
    expect(stepZoom(0.5, 'out')).toBe(0.5);
    expect(currentPage([0, 800, 1600], 400)).toBe(1);
    expect(currentPage([-900, -100, 700], 400)).toBe(2);
  });
});
