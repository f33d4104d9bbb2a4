// The box beside the pointer that reads out one label's values.
import type { ParsedChart } from '../../content/chart.ts';
import { formatChartNumber } from '../../content/chart-text.ts';
import { ChartSwatch } from './ChartSwatch.tsx';
import { seriesColour } from './colours.ts';
import { roomierSide } from './layout.ts';

const POINTER_GAP = 10;

/** Props of {@link ChartTooltip}. */
export interface ChartTooltipProps {
  readonly chart: ParsedChart;
  /** The hovered label's position in the chart. */
  readonly index: number;
  /** The label's horizontal position in the drawing. */
  readonly x: number;
  readonly top: number;
  /** The drawing's width, to find the side with more room. */
  readonly width: number;
}

/** A label and each series' value at it, on the side of the pointer with more room. */
export function ChartTooltip({ chart, index, x, top, width }: ChartTooltipProps) {
  const place =
    roomierSide(x, width) === 'right'
      ? { left: x + POINTER_GAP, top }
      : { right: width - x + POINTER_GAP, top };
  return (
    <div className="korvi-chart-tooltip" role="status" style={place}>
      <div className="korvi-chart-tooltip-label">{chart.labels[index]}</div>
      {chart.series.map((series, s) => {
        const value = series.data[index] ?? null;
        return (
          <div key={s} className="korvi-chart-tooltip-row">
            <ChartSwatch colour={seriesColour(s)} />
            <span className="korvi-chart-tooltip-name">{series.name}</span>
            <span className="korvi-chart-tooltip-value">
              {value === null ? '–' : formatChartNumber(value, chart.unit)}
            </span>
          </div>
        );
      })}
    </div>
  );
}
