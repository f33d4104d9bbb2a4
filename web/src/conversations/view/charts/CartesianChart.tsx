// Bar, line and area charts drawn as SVG.
import { useState } from 'react';
import type { ParsedChart } from '../../content/chart.ts';
import { describeChart, formatChartNumber } from '../../content/chart-text.ts';
import { valueAxis } from './axis.ts';
import { barPath, barRects } from './bars.ts';
import { ChartTooltip } from './ChartTooltip.tsx';
import { seriesColour } from './colours.ts';
import {
  baselineY,
  CHART_HEIGHT,
  centredLabels,
  fitLabel,
  labelBands,
  labelEvery,
  labelPositions,
  longestLength,
  textLength,
  plotArea,
  valueToY,
} from './layout.ts';
import { areaPath, drawsEveryPoint, linePath, lineRuns } from './lines.ts';

const FADED = 0.45;
const AREA_OPACITY = 0.16;
const POINT_RADIUS = 3;
const TICK_LABEL_GAP = 6;
const CATEGORY_LABEL_DROP = 15;

/** Props of {@link CartesianChart}. */
export interface CartesianChartProps {
  readonly chart: ParsedChart;
  /** The drawing's width in pixels. */
  readonly width: number;
}

/** A bar, line or area chart with a value axis, grid, labels and a pointer tooltip. */
export function CartesianChart({ chart, width }: CartesianChartProps) {
  const [hovered, setHovered] = useState<number | null>(null);
  const height = CHART_HEIGHT;
  const count = chart.labels.length;
  const axis = valueAxis(chart.series.flatMap((series) => series.data));
  const tickLabels = axis.ticks.map((tick) => formatChartNumber(tick, chart.unit));
  const plot = plotArea(width, height, tickLabels);
  const toY = (value: number): number => valueToY(value, axis, plot);
  const baseline = baselineY(axis, plot);
  const centred = centredLabels(chart.type, count);
  const xs = labelPositions(count, plot, centred);
  const bands = labelBands(count, plot, centred);
  const every = labelEvery(count, plot.width, longestLength(chart.labels));
  const everyPoint = drawsEveryPoint(count);
  const hoveredX = hovered === null ? undefined : xs[hovered];

  return (
    <div
      className="korvi-chart-plot"
      onPointerLeave={() => {
        setHovered(null);
      }}
    >
      <svg
        role="img"
        aria-label={describeChart(chart)}
        width={width}
        height={height}
        className="korvi-chart-svg"
      >
        <g className="korvi-chart-grid">
          {axis.ticks.map((tick, i) => (
            <g key={i}>
              <line
                x1={plot.left}
                x2={plot.left + plot.width}
                y1={toY(tick)}
                y2={toY(tick)}
                strokeDasharray={tick === 0 ? undefined : '3 3'}
                className={tick === 0 ? 'korvi-chart-zero' : undefined}
              />
              <text x={plot.left - TICK_LABEL_GAP} y={toY(tick)} textAnchor="end" dy="0.32em">
                {tickLabels[i]}
              </text>
            </g>
          ))}
        </g>
        <g className="korvi-chart-labels">
          {chart.labels.map((label, i) =>
            i % every === 0 ? (
              <text
                key={i}
                x={fitLabel(xs[i] ?? 0, textLength(label), width)}
                y={plot.top + plot.height + CATEGORY_LABEL_DROP}
                textAnchor="middle"
              >
                {label}
              </text>
            ) : null,
          )}
        </g>
        {hoveredX !== undefined && chart.type !== 'bar' && (
          <line
            className="korvi-chart-guide"
            x1={hoveredX}
            x2={hoveredX}
            y1={plot.top}
            y2={plot.top + plot.height}
          />
        )}
        {chart.type === 'bar'
          ? barRects(chart, axis, plot).map((rect) => (
              <path
                key={`${rect.series}-${rect.label}`}
                className="korvi-chart-bar"
                d={barPath(rect)}
                fill={seriesColour(rect.series)}
                opacity={hovered !== null && hovered !== rect.label ? FADED : 1}
              />
            ))
          : chart.series.map((series, s) => {
              const runs = lineRuns(series.data, xs, toY);
              const colour = seriesColour(s);
              return (
                <g key={s} className="korvi-chart-series">
                  {chart.type === 'area' &&
                    runs.map((run, r) => (
                      <path
                        key={`a${r}`}
                        d={areaPath(run, baseline)}
                        fill={colour}
                        fillOpacity={AREA_OPACITY}
                      />
                    ))}
                  {runs.map((run, r) => (
                    <path
                      key={`l${r}`}
                      className="korvi-chart-line"
                      d={linePath(run)}
                      stroke={colour}
                    />
                  ))}
                  {runs
                    .flat()
                    .filter((point) => everyPoint || point.label === hovered)
                    .map((point) => (
                      <circle
                        key={point.label}
                        className="korvi-chart-point"
                        cx={point.x}
                        cy={point.y}
                        r={POINT_RADIUS}
                        fill={colour}
                      />
                    ))}
                </g>
              );
            })}
        <g className="korvi-chart-bands">
          {bands.map((band, i) => (
            <rect
              key={i}
              data-label={i}
              x={band.start}
              y={plot.top}
              width={Math.max(0, band.end - band.start)}
              height={plot.height}
              fill="transparent"
              onPointerEnter={() => {
                setHovered(i);
              }}
            />
          ))}
        </g>
      </svg>
      {hovered !== null && hoveredX !== undefined && (
        <ChartTooltip chart={chart} index={hovered} x={hoveredX} top={plot.top} width={width} />
      )}
    </div>
  );
}
