import { Fragment, useMemo } from 'react';
import { splitMessageMath, splitQuote } from '../../content/index.ts';
import type { ChatMessage } from '../../hub/records.ts';
import { ReplyBlocks } from '../ReplyBlocks.tsx';
import { ReplyInline } from '../ReplyInline.tsx';
import { editInComposer } from '../list/composer-bridge.ts';
import { timeText } from './bots.ts';
import { FileChips } from './FileChips.tsx';
import { HoverActions } from './HoverActions.tsx';

/** Lines of a quote shown above the person's text. */
export const QUOTE_LINES = 3;

/** The quote as shown: its first three lines, with "…" when there were more. */
export function shownQuote(quote: string): string {
  const lines = quote.split('\n');
  return lines.length <= QUOTE_LINES ? quote : `${lines.slice(0, QUOTE_LINES).join('\n')}…`;
}

/** The person's text: written as is, with its math typeset. */
export function MessageText({ text }: { readonly text: string }) {
  const runs = useMemo(() => splitMessageMath(text), [text]);
  return (
    <div className="korvi-msg-text">
      {runs.map((run, index) => (
        <Fragment key={index}>
          {run.type === 'text' ? (
            run.text
          ) : run.display ? (
            <ReplyBlocks blocks={[{ type: 'math', tex: run.tex }]} />
          ) : (
            <ReplyInline runs={[{ type: 'math', tex: run.tex }]} />
          )}
        </Fragment>
      ))}
    </div>
  );
}

const Time = ({ at }: { readonly at: number | undefined }) =>
  at === undefined ? null : (
    <time className="korvi-msg-time" dateTime={new Date(at).toISOString()}>
      {timeText(at)}
    </time>
  );

/** A message the person wrote: files above, the quote and the text in a bubble, and the time. */
export function UserMessage({
  message,
  editable = true,
}: {
  readonly message: ChatMessage;
  /** Whether "Edit" is offered; group chats offer only "Reply". */
  readonly editable?: boolean | undefined;
}) {
  const { quote, body } = useMemo(() => splitQuote(message.text), [message.text]);
  const files = message.attachments ?? [];
  const author = message.fromUser?.name;
  const empty = body.trim() === '' && quote === '';
  return (
    <div className="korvi-msg korvi-msg-person">
      {author !== undefined && <span className="korvi-msg-author">{author}</span>}
      <FileChips files={files} />
      {empty ? (
        <Time at={message.sentAt} />
      ) : (
        <div className="korvi-msg-bubble">
          {quote !== '' && <blockquote className="korvi-msg-quote">{shownQuote(quote)}</blockquote>}
          <MessageText text={body} />
          <Time at={message.sentAt} />
          <HoverActions
            text={body}
            author={author ?? 'yourself'}
            onEdit={
              editable
                ? () => {
                    editInComposer(message.id, message.text);
                  }
                : undefined
            }
          />
        </div>
      )}
    </div>
  );
}
