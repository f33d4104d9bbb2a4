import { useMemo } from 'react';
import { ContentParser, type Block } from '../content/index.ts';

/**
 * The blocks of a reply, parsed once per change of its text. Each message keeps its own parser:
 * while the reply arrives each new piece costs about the size of the last block, and when it
 * finishes the blocks already parsed are kept instead of parsing the whole text again.
 */
export function useReplyBlocks(id: string, text: string): Block[] {
  // eslint-disable-next-line react-hooks/exhaustive-deps -- a new message needs a fresh parser
  const parser = useMemo(() => new ContentParser(), [id]);
  // update() appends when the text grew and starts over when it was replaced, so a repeated
  // render with the same text costs nothing.
  return useMemo(() => parser.update(text).blocks(), [parser, text]);
}
