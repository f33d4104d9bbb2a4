export type { Align, Block, CalloutKind, InlineRun, ListItem } from './types.ts';
export { parseInline } from './inline.ts';
export { ContentParser, parseBlocks } from './parser.ts';
export { plainText, runsText } from './plain-text.ts';
export { safeHref } from './safe-href.ts';
export {
  CHART_COLOURS,
  chartColour,
  parseChart,
  type ChartSeries,
  type ParsedChart,
  type ChartType,
} from './chart.ts';
export { chartDataText, describeChart, formatChartNumber } from './chart-text.ts';
export {
  PASSAGE_QUOTE_LIMIT,
  REPLY_QUOTE_LIMIT,
  quoteText,
  splitMessageMath,
  splitQuote,
  type MessageRun,
} from './message-text.ts';
