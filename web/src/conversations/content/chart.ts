/** The kinds of chart a "chart" block can draw. */
export type ChartType = 'bar' | 'line' | 'area' | 'pie';

/** One named row of values, one per label; null where a value is missing. */
export interface ChartSeries {
  name: string;
  data: (number | null)[];
}

/** A chart block's text after validation. */
export interface ParsedChart {
  type: ChartType;
  labels: string[];
  series: ChartSeries[];
  title?: string;
  unit?: string;
  /** True when a pie's smallest slices were folded into "Other". */
  folded?: true;
}

/** Series colours by index; later series and the folded slice use "other". */
export const CHART_COLOURS = ['cobalt', 'tangerine', 'teal', 'rose', 'plum', 'moss'] as const;

/** The palette name for a series (or pie slice) index. */
export function chartColour(index: number, folded = false): string {
  return (folded ? undefined : CHART_COLOURS[index]) ?? 'other';
}

const TYPES = new Set<string>(['bar', 'line', 'area', 'pie']);
const MAX_LABELS = 100;
const MAX_SERIES = 6;
const PIE_KEPT = 5;

type Json = Record<string, unknown>;
const isObject = (value: unknown): value is Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const nonBlank = (value: unknown): string | undefined =>
  typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined;

function chartValue(value: unknown): number | null {
  if (typeof value === 'number') {
    return Number.isFinite(value) ? value : null;
  }
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value.trim());
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

function readJson(text: string): Json | undefined {
  try {
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

function foldPie(labels: string[], values: number[]): { labels: string[]; values: number[] } {
  const largest = new Set(
    values
      .map((value, index) => ({ value, index }))
      .sort((a, b) => b.value - a.value || a.index - b.index)
      .slice(0, PIE_KEPT)
      .map((slice) => slice.index),
  );
  const kept = [...largest].sort((a, b) => a - b);
  const other = values.reduce((sum, value, index) => (largest.has(index) ? sum : sum + value), 0);
  return {
    labels: [...kept.map((index) => labels[index] ?? ''), 'Other'],
    values: [...kept.map((index) => values[index] ?? 0), other],
  };
}

/** Validates a chart block's text; undefined when it cannot be drawn. */
export function parseChart(text: string): ParsedChart | undefined {
  const json = readJson(text);
  if (!json) {
    return undefined;
  }
  const type = typeof json.type === 'string' ? json.type.trim().toLowerCase() : 'bar';
  if (!TYPES.has(type)) {
    return undefined;
  }
  const rawLabels = 'labels' in json ? json.labels : json.x;
  if (!Array.isArray(rawLabels) || rawLabels.length === 0) {
    return undefined;
  }
  let labels = rawLabels
    .slice(0, MAX_LABELS)
    .map((label: unknown) =>
      typeof label === 'string' ? label : typeof label === 'number' ? String(label) : '',
    );
  const rawSeries: unknown[] = Array.isArray(json.series)
    ? json.series
    : Array.isArray(json.data)
      ? [{ name: json.title, data: json.data }]
      : [];
  const series: ChartSeries[] = [];
  for (const [index, entry] of rawSeries.slice(0, MAX_SERIES).entries()) {
    if (!isObject(entry) || !Array.isArray(entry.data)) {
      return undefined;
    }
    const data: unknown[] = entry.data;
    series.push({
      name: nonBlank(entry.name) ?? `Series ${index + 1}`,
      data: labels.map((_, i) => chartValue(data[i])),
    });
  }
  if (series.every((s) => s.data.every((value) => value === null))) {
    return undefined;
  }
  const chart: ParsedChart = { type: type as ChartType, labels, series };
  const title = nonBlank(json.title);
  const unit = nonBlank(json.unit);
  if (title !== undefined) {
    chart.title = title;
  }
  if (unit !== undefined) {
    chart.unit = unit;
  }
  if (type !== 'pie') {
    return chart;
  }
  const first = series[0];
  if (!first) {
    return undefined;
  }
  let values = first.data.map((value) => value ?? 0);
  if (values.some((value) => value < 0) || values.reduce((a, b) => a + b, 0) <= 0) {
    return undefined;
  }
  if (labels.length > PIE_KEPT + 1) {
    ({ labels, values } = foldPie(labels, values));
    chart.folded = true;
  }
  chart.labels = labels;
  chart.series = [{ name: first.name, data: values }];
  return chart;
}
