// The series names under a bar, line or area chart.
import type { ParsedChart } from '../../content/chart.ts';
import { ChartSwatch } from './ChartSwatch.tsx';
import { seriesColour } from './colours.ts';

/** The legend of a chart's series; nothing when there is only one series to tell apart. */
export function ChartLegend({ chart }: { readonly chart: ParsedChart }) {
  if (chart.series.length < 2) {
    return null;
  }
  return (
    <ul className="korvi-chart-legend" aria-label="Legend">
      {chart.series.map((series, index) => (
        <li key={index}>
          <ChartSwatch colour={seriesColour(index)} />
          {series.name}
        </li>
      ))}
    </ul>
  );
}
