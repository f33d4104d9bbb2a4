import { isWide, ReplyBlocks } from './ReplyBlocks.tsx';
import { useReplyBlocks } from './use-reply-blocks.ts';

/** Props of {@link ReplyBody}. */
export interface ReplyBodyProps {
  /** The message id: each streaming reply keeps its own parser. */
  readonly id: string;
  readonly text: string;
  /** True while the reply is still arriving: a caret follows the last block. */
  readonly streaming: boolean;
}

/** The parsed text of a bot's reply. */
export function ReplyBody({ id, text, streaming }: ReplyBodyProps) {
  const blocks = useReplyBlocks(id, text, streaming);
  return (
    <div className={isWide(blocks) ? 'korvi-reply korvi-reply-wide' : 'korvi-reply'}>
      <ReplyBlocks blocks={blocks} caretAfterLast={streaming} />
      {streaming && (
        <span className="korvi-chat-caret" aria-hidden="true">
          ▍
        </span>
      )}
    </div>
  );
}
