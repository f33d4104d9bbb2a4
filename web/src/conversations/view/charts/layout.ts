// Where things go on a bar, line or area chart: the plot area, label positions and spacing.

/** The chart's height in pixels. */
export const CHART_HEIGHT = 220;
/** The width used until the container has been measured. */
export const DEFAULT_CHART_WIDTH = 520;
/** The width one character of chart text is counted as. */
export const CHAR_WIDTH = 6.2;

const PLOT_TOP = 8;
const PLOT_RIGHT = 6;
const PLOT_BOTTOM = 22;
const TICK_LABEL_GAP = 8;
const LABEL_PADDING = 10;

/** The rectangle the data is drawn in. */
export interface Plot {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

const graphemes = new Intl.Segmenter('en-US', { granularity: 'grapheme' });

/** The number of characters of a text as a person counts them. */
export function textLength(text: string): number {
  return Array.from(graphemes.segment(text)).length;
}

/** The longest length among some texts; 0 for none. */
export function longestLength(texts: readonly string[]): number {
  return texts.reduce((longest, text) => Math.max(longest, textLength(text)), 0);
}

/** The plot area of a chart, leaving room on the left for the longest tick label. */
export function plotArea(
  totalWidth: number,
  totalHeight: number,
  tickLabels: readonly string[],
): Plot {
  const left = longestLength(tickLabels) * CHAR_WIDTH + TICK_LABEL_GAP;
  return {
    left,
    top: PLOT_TOP,
    width: Math.max(1, totalWidth - left - PLOT_RIGHT),
    height: Math.max(1, totalHeight - PLOT_TOP - PLOT_BOTTOM),
  };
}

/** Maps a value to its vertical position in the plot; `min` sits on the plot's bottom edge. */
export function valueToY(
  value: number,
  axis: { readonly min: number; readonly max: number },
  plot: Plot,
): number {
  const span = axis.max - axis.min;
  return plot.top + plot.height - ((value - axis.min) / span) * plot.height;
}

/** The baseline: the zero line, clamped into the axis range. */
export function baselineY(
  axis: { readonly min: number; readonly max: number },
  plot: Plot,
): number {
  return valueToY(Math.min(Math.max(0, axis.min), axis.max), axis, plot);
}

/** Whether labels sit at the centres of equal bands (bars, or a single label). */
export function centredLabels(type: string, count: number): boolean {
  return type === 'bar' || count === 1;
}

/** The horizontal position of each label. */
export function labelPositions(count: number, plot: Plot, centred: boolean): number[] {
  if (centred) {
    const band = plot.width / count;
    return Array.from({ length: count }, (_, i) => plot.left + band * (i + 0.5));
  }
  return Array.from(
    { length: count },
    (_, i) => plot.left + (plot.width * i) / Math.max(1, count - 1),
  );
}

/** A label's horizontal span that answers the pointer. */
export interface Band {
  readonly start: number;
  readonly end: number;
}

/**
 * The pointer band of each label: equal bands when centred, otherwise the span closer to a label
 * than to its neighbours, so that every label stays reachable however thin it gets.
 */
export function labelBands(count: number, plot: Plot, centred: boolean): Band[] {
  const xs = labelPositions(count, plot, centred);
  const right = plot.left + plot.width;
  return xs.map((x, i) => {
    if (centred) {
      const half = plot.width / count / 2;
      return { start: x - half, end: x + half };
    }
    const before = xs[i - 1];
    const after = xs[i + 1];
    return {
      start: before === undefined ? plot.left : (before + x) / 2,
      end: after === undefined ? right : (x + after) / 2,
    };
  });
}

/** Every how many labels one is written, so that written labels do not overlap. */
export function labelEvery(count: number, plotWidth: number, longestLabel: number): number {
  const fitting = Math.max(1, Math.floor(plotWidth / (longestLabel * CHAR_WIDTH + LABEL_PADDING)));
  return Math.max(1, Math.ceil(count / fitting));
}

/** The side of the pointer with more room, where a tooltip goes. */
export function roomierSide(x: number, totalWidth: number): 'left' | 'right' {
  return x > totalWidth - x ? 'left' : 'right';
}

/** Where a label centred at `x` is written so that it stays inside the drawing. */
export function fitLabel(x: number, length: number, totalWidth: number): number {
  // A little room at the edges: glyphs antialiased onto the last pixel read as cut off.
  const half = (length * CHAR_WIDTH) / 2 + LABEL_EDGE;
  if (2 * half >= totalWidth) {
    return totalWidth / 2;
  }
  return Math.min(Math.max(x, half), totalWidth - half);
}

/** Pixels kept free between a category label and the edge of the drawing. */
const LABEL_EDGE = 2;
