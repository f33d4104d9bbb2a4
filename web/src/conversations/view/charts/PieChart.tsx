// Pie charts: a ring of slices with the total, or the hovered slice, in the middle.
import { useState } from 'react';
import type { ParsedChart } from '../../content/chart.ts';
import { describeChart, formatChartNumber } from '../../content/chart-text.ts';
import { ChartSwatch } from './ChartSwatch.tsx';
import { sliceColour } from './colours.ts';
import { PIE_SIZE, pieRadii, pieSlices, pieTotal, ringPath, wholePercent } from './pie.ts';

/** A ring of the chart's first series, with a legend of every label, its value and share. */
export function PieChart({ chart }: { readonly chart: ParsedChart }) {
  const [hovered, setHovered] = useState<number | null>(null);
  const values = chart.series[0]?.data ?? [];
  const total = pieTotal(values);
  const slices = pieSlices(values);
  const { outer, inner } = pieRadii();
  const centre = PIE_SIZE / 2;
  const colour = (index: number): string =>
    sliceColour(index, chart.labels.length, chart.folded === true);
  const shown = slices.find((slice) => slice.index === hovered);

  return (
    <div className="korvi-chart-pie">
      <svg
        role="img"
        aria-label={describeChart(chart)}
        width={PIE_SIZE}
        height={PIE_SIZE}
        className="korvi-chart-svg"
        onPointerLeave={() => {
          setHovered(null);
        }}
      >
        {slices.map((slice) => (
          <path
            key={slice.index}
            className="korvi-chart-slice"
            data-label={slice.index}
            d={ringPath(centre, centre, outer, inner, slice.start, slice.end)}
            fill={colour(slice.index)}
            fillRule="evenodd"
            onPointerEnter={() => {
              setHovered(slice.index);
            }}
          />
        ))}
        <text className="korvi-chart-centre-value" x={centre} y={centre} textAnchor="middle">
          {formatChartNumber(shown?.value ?? total, chart.unit)}
        </text>
        <text className="korvi-chart-centre-note" x={centre} y={centre + 16} textAnchor="middle">
          {shown === undefined ? 'Total' : `${shown.share}%`}
        </text>
      </svg>
      <ul className="korvi-chart-pie-legend" aria-label="Legend">
        {chart.labels.map((label, index) => {
          const value = values[index] ?? 0;
          return (
            <li key={index} className={index === hovered ? 'korvi-chart-hovered' : undefined}>
              <ChartSwatch colour={colour(index)} />
              <span className="korvi-chart-legend-name">{label}</span>
              <span className="korvi-chart-legend-value">
                {formatChartNumber(value, chart.unit)}
              </span>
              <span className="korvi-chart-legend-share">
                {wholePercent(Math.max(0, value), total)}%
              </span>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
