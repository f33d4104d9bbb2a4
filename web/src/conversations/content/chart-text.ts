import type { ParsedChart } from './chart.ts';

const PREFIX_UNITS = new Set(['$', '€', '£', '₹', '¥']);

/** A chart number written short (k, M, B) with its unit. */
export function formatChartNumber(value: number, unit?: string): string {
  const magnitude = Math.abs(value);
  const [scaled, suffix] =
    magnitude >= 1e9
      ? [value / 1e9, 'B']
      : magnitude >= 1e6
        ? [value / 1e6, 'M']
        : magnitude >= 1e4
          ? [value / 1e3, 'k']
          : [value, ''];
  let shown = Math.abs(scaled) >= 100 ? Math.round(scaled) : Math.round(scaled * 10) / 10;
  if (Object.is(shown, -0)) {
    shown = 0;
  }
  const digits = `${String(Math.abs(shown))}${suffix}`;
  const sign = shown < 0 ? '-' : '';
  if (unit === undefined || unit === '') {
    return `${sign}${digits}`;
  }
  if (PREFIX_UNITS.has(unit)) {
    return `${sign}${unit}${digits}`;
  }
  return unit === '%' ? `${sign}${digits}%` : `${sign}${digits} ${unit}`;
}

const TYPE_NAMES = { bar: 'Bar chart', line: 'Line chart', area: 'Area chart', pie: 'Pie chart' };
const DESCRIBED_LABELS = 12;

/** One sentence describing a chart, for its accessible label. */
export function describeChart(chart: ParsedChart): string {
  const named = chart.series.length > 1 || chart.type === 'pie';
  const more = chart.labels.length > DESCRIBED_LABELS ? ', …' : '';
  const parts = chart.series.map((series) => {
    const values = chart.labels.slice(0, DESCRIBED_LABELS).flatMap((label, i) => {
      const value = series.data[i];
      return value === null || value === undefined
        ? []
        : [`${label} ${formatChartNumber(value, chart.unit)}`];
    });
    return `${named ? `${series.name}: ` : ''}${values.join(', ')}${more}`;
  });
  const head = `${TYPE_NAMES[chart.type]}${chart.title === undefined ? '' : `: ${chart.title}`}`;
  return `${head}. ${parts.join('. ')}.`;
}

/** The chart's data as tab-separated lines, as its copy button copies it. */
export function chartDataText(chart: ParsedChart): string {
  const lines: string[] = [];
  if (chart.title !== undefined) {
    lines.push(chart.title);
  }
  lines.push(['', ...chart.series.map((series) => series.name)].join('\t'));
  chart.labels.forEach((label, i) => {
    const values = chart.series.map((series) => {
      const value = series.data[i];
      return value === null || value === undefined ? '' : String(value);
    });
    lines.push([label, ...values].join('\t'));
  });
  return lines.join('\n');
}
