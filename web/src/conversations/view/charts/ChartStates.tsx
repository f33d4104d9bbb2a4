// What a chart block shows before it can be drawn, and when it cannot be drawn at all.
import { CodeBlock } from '../rich/CodeBlock.tsx';

/** The box a chart is being drawn in while its data still arrives. */
export function ChartPending() {
  return (
    <figure className="korvi-reply-code korvi-chart" aria-busy="true">
      <figcaption className="korvi-rich-caption">
        <span className="korvi-rich-caption-title korvi-chart-title">Chart</span>
      </figcaption>
      <div className="korvi-chart-pending">Drawing the chart…</div>
    </figure>
  );
}

/** The chart's text as JSON, with a note that it could not be drawn. */
export function ChartFailure({ text }: { readonly text: string }) {
  return (
    <div className="korvi-chart-failed">
      <CodeBlock language="json" text={text} caretFollows={false} />
      <p className="korvi-chart-note">
        This chart couldn&apos;t be drawn, so it&apos;s shown as text.
      </p>
    </div>
  );
}
