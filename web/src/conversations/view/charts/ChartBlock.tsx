// A "chart" code block of a reply.
import { useMemo } from 'react';
import { parseChart } from '../../content/chart.ts';
import { ChartFailure, ChartPending } from './ChartStates.tsx';
import { DrawnChart } from './DrawnChart.tsx';
import './charts.css';

/** Props of {@link ChartBlock}. */
export interface ChartBlockProps {
  /** The block's text: the chart data as JSON. */
  readonly text: string;
  /** The fence has not closed yet: the data is still arriving. */
  readonly open: boolean;
}

/** A chart of a reply: a placeholder while it arrives, then the drawing or its text. */
export function ChartBlock({ text, open }: ChartBlockProps) {
  // Half-arrived JSON never parses, so the text is only read once the fence has closed.
  const chart = useMemo(() => (open ? undefined : parseChart(text)), [text, open]);
  // The same element for the same chart lets React skip redrawing it while later text streams in.
  const drawn = useMemo(() => (chart === undefined ? null : <DrawnChart chart={chart} />), [chart]);
  if (open) {
    return <ChartPending />;
  }
  return drawn ?? <ChartFailure text={text} />;
}
