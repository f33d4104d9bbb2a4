import { useMemo } from 'react';
import { ContentParser, parseBlocks, type Block } from '../content/index.ts';

/**
 * The blocks of a reply. A reply that is still arriving is fed to its own streaming parser (one
 * per message id), so each new piece costs about the size of the last block; a finished reply is
 * parsed once.
 */
export function useReplyBlocks(id: string, text: string, pending: boolean): Block[] {
  // eslint-disable-next-line react-hooks/exhaustive-deps -- a new message needs a fresh parser
  const parser = useMemo(() => new ContentParser(), [id]);
  // update() appends when the text grew and starts over when it was replaced, so a repeated
  // render with the same text costs nothing.
  return useMemo(
    () => (pending ? parser.update(text).blocks() : parseBlocks(text)),
    [parser, pending, text],
  );
}
