import type { Block } from '../content/index.ts';
import { isWide, ReplyBlocks } from './ReplyBlocks.tsx';

/** Props of {@link ReplyBody}. */
export interface ReplyBodyProps {
  /** The reply's blocks, from {@link useReplyBlocks} of the message. */
  readonly blocks: Block[];
  /** True while the reply is still arriving: a caret follows the last block. */
  readonly streaming: boolean;
}

/** The parsed text of a bot's reply. */
export function ReplyBody({ blocks, streaming }: ReplyBodyProps) {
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
