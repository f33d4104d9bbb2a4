// A valid chart: its caption and actions over the drawing or its data table.
import { useState } from 'react';
import type { ParsedChart } from '../../content/chart.ts';
import { chartDataText } from '../../content/chart-text.ts';
import { CopyButton } from '../rich/CopyButton.tsx';
import { CartesianChart } from './CartesianChart.tsx';
import { ChartDataTable } from './ChartDataTable.tsx';
import { ChartLegend } from './ChartLegend.tsx';
import { DEFAULT_CHART_WIDTH } from './layout.ts';
import { PieChart } from './PieChart.tsx';
import { useMeasuredWidth } from './use-measured-width.ts';

/** A chart with its title, "Show data"/"Show chart" and a copy button. */
export function DrawnChart({ chart }: { readonly chart: ParsedChart }) {
  const [showData, setShowData] = useState(false);
  const { ref, width } = useMeasuredWidth<HTMLDivElement>(DEFAULT_CHART_WIDTH);
  return (
    <figure className="korvi-reply-code korvi-chart">
      <figcaption className="korvi-rich-caption">
        <span className="korvi-rich-caption-title korvi-chart-title">{chart.title ?? 'Chart'}</span>
        <span className="korvi-rich-caption-actions">
          <button
            type="button"
            className="korvi-rich-button"
            onClick={() => {
              setShowData((shown) => !shown);
            }}
          >
            {showData ? 'Show chart' : 'Show data'}
          </button>
          <CopyButton text={() => chartDataText(chart)} label="Copy chart data" />
        </span>
      </figcaption>
      <div ref={ref} className="korvi-chart-body">
        {showData ? (
          <ChartDataTable chart={chart} />
        ) : chart.type === 'pie' ? (
          <PieChart chart={chart} />
        ) : (
          <>
            <CartesianChart chart={chart} width={width} />
            <ChartLegend chart={chart} />
          </>
        )}
      </div>
    </figure>
  );
}
