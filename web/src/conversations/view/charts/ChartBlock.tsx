// A "chart" code block of a reply.
import { codeCaption } from '../code-caption.ts';

/** Props of {@link ChartBlock}. */
export interface ChartBlockProps {
  /** The block's text: the chart data as JSON. */
  readonly text: string;
  /** The fence has not closed yet: the data is still arriving. */
  readonly open: boolean;
}

/** A chart of a reply; shown as its data until drawing lands. */
export function ChartBlock({ text }: ChartBlockProps) {
  return (
    <figure className="korvi-reply-code">
      <figcaption>{codeCaption('chart')}</figcaption>
      <pre>
        <code>{text}</code>
      </pre>
    </figure>
  );
}
