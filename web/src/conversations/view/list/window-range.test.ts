import { describe, expect, it } from 'vitest';
import { DEFAULT_ROW_HEIGHT, RowHeights, rowOffsets, windowRange } from './window-range.ts';

const keys = (n: number) => Array.from({ length: n }, (_, i) => `m${i}`);

// Ten rows of 100 px: row i spans [100 i, 100 i + 100).
function tenRows() {
  const heights = new RowHeights();
  keys(10).forEach((key) => heights.set(key, 100));
  return rowOffsets(keys(10), heights);
}

describe('windowRange', () => {
  it.each([
    ['the top, no margin', 0, 250, 0, { start: 0, end: 3 }],
    ['a band inside one row', 420, 50, 0, { start: 4, end: 5 }],
    ['a band ending on a row edge', 100, 200, 0, { start: 1, end: 4 }],
    ['margin on both sides', 400, 200, 150, { start: 2, end: 8 }],
    ['margin clipped at the top', 0, 200, 500, { start: 0, end: 8 }],
    ['margin clipped at the bottom', 800, 200, 500, { start: 3, end: 10 }],
    ['scrolled past the end', 5000, 200, 0, { start: 9, end: 10 }],
    ['an unmeasured viewport still mounts a row', 0, 0, 0, { start: 0, end: 1 }],
  ])('%s', (_, top, height, margin, range) => {
    expect(windowRange(tenRows(), top, height, margin)).toEqual(range);
  });

  it('mounts nothing for an empty list', () => {
    expect(windowRange([0], 0, 500, 100)).toEqual({ start: 0, end: 0 });
  });

  it('keeps a 2,000-row list down to the rows in sight', () => {
    const heights = new RowHeights();
    const offsets = rowOffsets(keys(2000), heights);
    const total = offsets.at(-1) ?? 0;
    const range = windowRange(offsets, total - 700, 700, 700);
    expect(range.end).toBe(2000);
    expect(range.end - range.start).toBeLessThanOrEqual(Math.ceil(1400 / DEFAULT_ROW_HEIGHT) + 1);
  });
});

describe('RowHeights', () => {
  it('estimates unmeasured rows by the average of the measured ones', () => {
    const heights = new RowHeights();
    expect(heights.height('x')).toBe(DEFAULT_ROW_HEIGHT);
    heights.set('a', 40);
    heights.set('b', 120);
    expect(rowOffsets(['a', 'x', 'b', 'y'], heights)).toEqual([0, 40, 120, 240, 320]);
  });

  it('answers how far a measurement moves the rows below it', () => {
    const heights = new RowHeights();
    expect(heights.set('a', 50)).toBe(50 - DEFAULT_ROW_HEIGHT);
    expect(heights.set('b', 70)).toBe(70 - 50);
    expect(heights.set('a', 80)).toBe(30);
    expect(heights.set('a', 80)).toBe(0);
    expect(heights.estimate()).toBe(75);
  });
});
