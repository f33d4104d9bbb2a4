// Bar geometry: group and bar widths, heights from the baseline, and rounded outer corners.
import type { ParsedChart } from '../../content/chart.ts';
import type { ValueAxis } from './axis.ts';
import { baselineY, labelPositions, type Plot, valueToY } from './layout.ts';

const GROUP_SHARE = 0.72;
const LONE_GROUP_SHARE = 0.5;
const BAR_GAP = 2;
const MAX_RADIUS = 4;

/** The widths shared by every bar group of a chart. */
export interface BarWidths {
  /** The width of one label's group of bars. */
  readonly group: number;
  /** The space between neighbouring bars of a group. */
  readonly gap: number;
  /** The width of one bar. */
  readonly bar: number;
}

/** Group, gap and bar widths for the given numbers of labels and series. */
export function barWidths(labels: number, series: number, plotWidth: number): BarWidths {
  const group = (plotWidth / labels) * (labels === 1 ? LONE_GROUP_SHARE : GROUP_SHARE);
  const gap = series > 1 ? BAR_GAP : 0;
  const bar = Math.max(1, (group - gap * (series - 1)) / series);
  return { group, gap, bar };
}

/** One drawn bar. */
export interface BarRect {
  readonly series: number;
  readonly label: number;
  readonly x: number;
  /** The top edge. */
  readonly y: number;
  readonly width: number;
  readonly height: number;
  /** The radius of the two corners away from the baseline. */
  readonly radius: number;
  /** True for values at or above zero, which grow up from the baseline. */
  readonly up: boolean;
}

/** The corner radius of a bar of the given size. */
export function cornerRadius(width: number, height: number): number {
  return Math.max(0, Math.min(MAX_RADIUS, width / 2, height));
}

/** The bars of a chart; nulls and zeros draw nothing. */
export function barRects(chart: ParsedChart, axis: ValueAxis, plot: Plot): BarRect[] {
  const count = chart.labels.length;
  const widths = barWidths(count, chart.series.length, plot.width);
  const centres = labelPositions(count, plot, true);
  const baseline = baselineY(axis, plot);
  const rects: BarRect[] = [];
  chart.series.forEach((series, s) => {
    centres.forEach((centre, label) => {
      const value = series.data[label] ?? null;
      if (value === null || value === 0) {
        return;
      }
      const height = Math.max(1, Math.abs(valueToY(value, axis, plot) - baseline));
      const up = value > 0;
      rects.push({
        series: s,
        label,
        x: centre - widths.group / 2 + s * (widths.bar + widths.gap),
        y: up ? baseline - height : baseline,
        width: widths.bar,
        height,
        radius: cornerRadius(widths.bar, height),
        up,
      });
    });
  });
  return rects;
}

const n = (value: number): string => String(Math.round(value * 100) / 100);

/** The outline of a bar with its outer corners rounded. */
export function barPath({ x, y, width, height, radius: r, up }: BarRect): string {
  const right = x + width;
  const bottom = y + height;
  if (up) {
    return [
      `M${n(x)} ${n(bottom)}`,
      `V${n(y + r)}`,
      `A${n(r)} ${n(r)} 0 0 1 ${n(x + r)} ${n(y)}`,
      `H${n(right - r)}`,
      `A${n(r)} ${n(r)} 0 0 1 ${n(right)} ${n(y + r)}`,
      `V${n(bottom)}`,
      'Z',
    ].join('');
  }
  return [
    `M${n(x)} ${n(y)}`,
    `H${n(right)}`,
    `V${n(bottom - r)}`,
    `A${n(r)} ${n(r)} 0 0 1 ${n(right - r)} ${n(bottom)}`,
    `H${n(x + r)}`,
    `A${n(r)} ${n(r)} 0 0 1 ${n(x)} ${n(bottom - r)}`,
    'Z',
  ].join('');
}
