import { describe, expect, it } from 'vitest';
import type { ParsedChart } from '../../content/chart.ts';
import { valueAxis } from './axis.ts';
import { barPath, barRects, barWidths, cornerRadius } from './bars.ts';
import {
  baselineY,
  fitLabel,
  labelBands,
  labelEvery,
  labelPositions,
  plotArea,
  roomierSide,
  valueToY,
} from './layout.ts';
import { areaPath, drawsEveryPoint, linePath, lineRuns } from './lines.ts';
import { pieRadii, pieSlices, ringPath } from './pie.ts';

describe('valueAxis', () => {
  it.each<[string, (number | null)[], number[]]>([
    ['all zeros', [0, 0, null], [0, 1]],
    ['quarter step 2.5', [3, 7, 10], [0, 2.5, 5, 7.5, 10]],
    ['step 50 for 120', [120], [0, 50, 100, 150]],
    ['negatives and positives', [-30, 10], [-30, -20, -10, 0, 10]],
    ['only negatives', [-7, -1], [-8, -6, -4, -2, 0]],
    ['float noise at the ends', [0.1, 0.2, 0.3], [0, 0.1, 0.2, 0.3]],
    ['float noise inside', [0.7], [0, 0.2, 0.4, 0.6, 0.8]],
    ['large numbers', [null, 1e9], [0, 2.5e8, 5e8, 7.5e8, 1e9]],
    ['quarter exactly a step', [40], [0, 10, 20, 30, 40]],
  ])('%s', (_, values, ticks) => {
    const axis = valueAxis(values);
    expect(axis.ticks).toEqual(ticks);
    expect([axis.min, axis.max]).toEqual([ticks[0], ticks[ticks.length - 1]]);
  });
});

describe('plot layout', () => {
  it('leaves room for the longest tick label and keeps at least one pixel', () => {
    expect(plotArea(520, 220, ['0', '100', '-1.5k'])).toEqual({
      left: 39,
      top: 8,
      width: 475,
      height: 190,
    });
    expect(plotArea(20, 10, ['1000'])).toMatchObject({ width: 1, height: 1 });
  });

  it('maps values into the plot and clamps the baseline into the range', () => {
    const plot = { left: 0, top: 8, width: 100, height: 200 };
    expect(valueToY(50, { min: 0, max: 100 }, plot)).toBe(108);
    expect(baselineY({ min: -10, max: 10 }, plot)).toBe(108);
    expect(baselineY({ min: -20, max: 0 }, plot)).toBe(8);
    expect(baselineY({ min: 5, max: 10 }, plot)).toBe(208);
  });

  it('centres labels in bands, or spreads them from edge to edge', () => {
    const plot = { left: 10, top: 0, width: 100, height: 50 };
    expect(labelPositions(4, plot, true)).toEqual([22.5, 47.5, 72.5, 97.5]);
    expect(labelPositions(3, plot, false)).toEqual([10, 60, 110]);
    expect(labelBands(3, plot, false)).toEqual([
      { start: 10, end: 35 },
      { start: 35, end: 85 },
      { start: 85, end: 110 },
    ]);
    expect(labelBands(2, plot, true)).toEqual([
      { start: 10, end: 60 },
      { start: 60, end: 110 },
    ]);
  });

  it.each([
    // A 520-pixel chart with 3-character tick labels and 60 labels of 10 characters.
    ['sixty long labels', 60, plotArea(520, 220, ['100']).width, 10, 10],
    ['few short labels', 5, 475, 3, 1],
    ['no room at all', 7, 20, 10, 7],
  ])('writes every v-th label: %s', (_, count, width, longest, every) => {
    expect(labelEvery(count, width, longest)).toBe(every);
  });

  it('keeps written labels inside the drawing', () => {
    // 10 characters are 62 pixels wide, and 2 pixels stay free at each edge.
    expect([fitLabel(10, 10, 520), fitLabel(200, 10, 520), fitLabel(515, 10, 520)]).toEqual([
      33, 200, 487,
    ]);
    expect(fitLabel(10, 10, 40)).toBe(20);
  });

  it('puts the tooltip on the roomier side', () => {
    expect(roomierSide(100, 520)).toBe('right');
    expect(roomierSide(400, 520)).toBe('left');
  });
});

const chart = (data: (number | null)[][], labels = data[0]?.map((_, i) => `L${i}`) ?? []) =>
  ({
    type: 'bar',
    labels,
    series: data.map((values, i) => ({ name: `S${i}`, data: values })),
  }) satisfies ParsedChart;

describe('bars', () => {
  it.each([
    ['one label takes half its band', 1, 1, 200, { group: 100, gap: 0, bar: 100 }],
    ['one series fills 72% of the band', 4, 1, 400, { group: 72, gap: 0, bar: 72 }],
    ['three series with 2-pixel gaps', 4, 3, 400, { group: 72, gap: 2, bar: 68 / 3 }],
    ['never thinner than a pixel', 100, 6, 100, { group: 0.72, gap: 2, bar: 1 }],
  ])('%s', (_, labels, series, width, expected) => {
    const widths = barWidths(labels, series, width);
    expect(widths.group).toBeCloseTo(expected.group);
    expect(widths.gap).toBe(expected.gap);
    expect(widths.bar).toBeCloseTo(expected.bar);
  });

  it('grows from the baseline, at least a pixel tall, and skips nulls and zeros', () => {
    const plot = { left: 0, top: 0, width: 200, height: 100 };
    const axis = { min: -100, max: 100, ticks: [] };
    const rects = barRects(chart([[50, -100, 0.01, null, 0]]), axis, plot);
    expect(rects.map((r) => [r.label, r.y, r.height, r.up])).toEqual([
      [0, 25, 25, true],
      [1, 50, 50, false],
      [2, 49, 1, true],
    ]);
    expect(rects.map((r) => r.radius)).toEqual([4, 4, 1]);
  });

  it('places a group’s bars side by side around the label centre', () => {
    const plot = { left: 0, top: 0, width: 100, height: 100 };
    const rects = barRects(chart([[1], [2]]), { min: 0, max: 2, ticks: [] }, plot);
    // One label: group 50, two bars of 24 with a gap of 2, centred on 50.
    expect(rects.map((r) => [r.x, r.width])).toEqual([
      [25, 24],
      [51, 24],
    ]);
  });

  it('rounds only the corners away from the baseline', () => {
    expect(cornerRadius(3, 10)).toBe(1.5);
    expect(cornerRadius(20, 2)).toBe(2);
    const rect = { series: 0, label: 0, x: 0, width: 10, height: 20, radius: 4 };
    expect(barPath({ ...rect, y: 10, up: true })).toBe(
      'M0 30V14A4 4 0 0 1 4 10H6A4 4 0 0 1 10 14V30Z',
    );
    expect(barPath({ ...rect, y: 50, up: false })).toBe(
      'M0 50H10V66A4 4 0 0 1 6 70H4A4 4 0 0 1 0 66Z',
    );
  });
});

describe('lines', () => {
  const xs = [0, 10, 20, 30, 40];
  const runs = lineRuns([1, 2, null, 4, null], xs, (v) => 100 - v);

  it('breaks a line at nulls and closes areas down to the baseline', () => {
    expect(runs.map(linePath)).toEqual(['M0 99L10 98', 'M30 96']);
    expect(runs.map((run) => areaPath(run, 100))).toEqual(['M0 100L0 99L10 98L10 100Z', '']);
  });

  it('draws every point only up to 24 labels', () => {
    expect([drawsEveryPoint(24), drawsEveryPoint(25)]).toEqual([true, false]);
  });
});

describe('pie', () => {
  it('has a ring of 82 and 58% of it', () => {
    const { outer, inner } = pieRadii();
    expect(outer).toBe(82);
    expect(inner).toBeCloseTo(47.56);
  });

  it('goes clockwise from twelve in label order, skipping zero and negative values', () => {
    const slices = pieSlices([1, 0, 2, -3, null, 1]);
    expect(slices.map((s) => [s.index, s.share])).toEqual([
      [0, 25],
      [2, 50],
      [5, 25],
    ]);
    expect(slices.map((s) => [s.start, s.end])).toEqual([
      [0, Math.PI / 2],
      [Math.PI / 2, (3 * Math.PI) / 2],
      [(3 * Math.PI) / 2, 2 * Math.PI],
    ]);
    // The first quarter runs from twelve to three o'clock.
    expect(ringPath(50, 50, 40, 20, 0, Math.PI / 2)).toBe(
      'M50 10A40 40 0 0 1 90 50L70 50A20 20 0 0 0 50 30Z',
    );
  });

  it('rounds shares to whole percents and draws a lone slice as a whole ring', () => {
    expect(pieSlices([1, 2]).map((s) => s.share)).toEqual([33, 67]);
    const [only] = pieSlices([0, 5]);
    expect(only?.share).toBe(100);
    expect(ringPath(50, 50, 40, 20, only?.start ?? 0, only?.end ?? 0).match(/M/g)).toHaveLength(2);
  });
});
