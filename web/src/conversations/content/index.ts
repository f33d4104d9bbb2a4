export type { Align, Block, CalloutKind, InlineRun, ListItem } from './types.ts';
export { parseInline } from './inline.ts';
export { ContentParser, parseBlocks } from './parser.ts';
export { plainText, runsText } from './plain-text.ts';
export { safeHref } from './safe-href.ts';
