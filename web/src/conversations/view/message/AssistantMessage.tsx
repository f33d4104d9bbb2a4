import { useMemo, type ReactNode } from 'react';
import { Face } from '../../../faces/Face.tsx';
import { plainText } from '../../content/index.ts';
import type { ChatMessage } from '../../hub/records.ts';
import { ReplyBody } from '../ReplyBody.tsx';
import { useReplyBlocks } from '../use-reply-blocks.ts';
import { faceColorOf, timeText, type MessageBot } from './bots.ts';
import { FinishedTalks } from './FinishedTalks.tsx';
import { copyText, HoverActions } from './HoverActions.tsx';
import { assistantForm, replyExpression, textStreams } from './message-form.ts';
import { ReplyExtras, type ReplyExtrasProps } from './ReplyExtras.tsx';
import { ThinkingLine } from './ThinkingLine.tsx';
import { Trace } from './Trace.tsx';

/** Props of {@link AssistantMessage}. */
export interface AssistantMessageProps extends Omit<ReplyExtrasProps, 'botId' | 'botName'> {
  /** The bot of the conversation; a group reply names its own in `agentId`. */
  readonly bot?: MessageBot | undefined;
  readonly crew?: readonly MessageBot[] | undefined;
  /** The live view of the bot's browser, on the reply that last used it. */
  readonly computerPreview?: ReactNode;
}

const FACE_SIZE = 32;

/** A bot's reply: thinking line, trace only, or face, trace, talks, body and extras. */
export function AssistantMessage({
  message,
  bot,
  crew,
  computerPreview,
  ...extras
}: AssistantMessageProps) {
  const form = assistantForm(message);
  const authorId = message.agentId ?? bot?.id;
  const author = crew?.find((b) => b.id === authorId) ?? bot;
  const face = (
    <Face
      color={faceColorOf(authorId, crew, bot)}
      expression={replyExpression(message, form)}
      size={FACE_SIZE}
      label={author?.name ?? 'Bot'}
    />
  );
  if (form === 'thinking') {
    return (
      <div className="korvi-msg korvi-msg-bot" aria-busy="true">
        {face}
        <ThinkingLine startedAt={message.startedAt} />
      </div>
    );
  }
  const talks = <FinishedTalks talks={message.talks ?? []} />;
  const extrasPart = (
    <ReplyExtras message={message} botId={authorId} botName={author?.name} {...extras} />
  );
  if (form === 'trace') {
    return (
      <div className="korvi-msg korvi-msg-bot" aria-busy={message.pending === true || undefined}>
        {face}
        <div className="korvi-msg-main">
          <Trace message={message} />
          {talks}
          {computerPreview}
          {extrasPart}
        </div>
      </div>
    );
  }
  return (
    <div className="korvi-msg korvi-msg-bot" aria-busy={message.pending === true || undefined}>
      {face}
      <div className="korvi-msg-main">
        <Trace message={message} />
        {talks}
        {computerPreview}
        <FullBody message={message} author={author?.name ?? 'Bot'} />
        {extrasPart}
        {message.stopped === true && <p className="korvi-msg-stopped">Stopped</p>}
        {!textStreams(message) && message.pending !== true && message.text.trim() !== '' && (
          <button
            type="button"
            className="korvi-msg-link"
            onClick={() => {
              copyText(message.text.trim());
            }}
          >
            Copy reply
          </button>
        )}
      </div>
    </div>
  );
}

// The body of a whole reply: its blocks with the caret and the time, and the hover actions.
function FullBody({ message, author }: { readonly message: ChatMessage; readonly author: string }) {
  const streams = textStreams(message);
  const blank = message.text.trim() === '';
  const blocks = useReplyBlocks(message.id, message.text);
  const plain = useMemo(
    () => (streams || blank ? '' : plainText(blocks).trim()),
    [streams, blank, blocks],
  );
  const hasFiles = (message.attachments ?? []).length > 0;
  if (blank) {
    // Only a caret: none once stopped, nor for files whose reply has finished.
    const caret = message.stopped !== true && !(hasFiles && message.pending !== true);
    return caret && message.pending === true ? (
      <span className="korvi-chat-caret" aria-hidden="true">
        ▍
      </span>
    ) : null;
  }
  return (
    <div className="korvi-msg-body">
      <ReplyBody blocks={blocks} streaming={streams} />
      {!streams && message.sentAt !== undefined && (
        <time className="korvi-msg-time" dateTime={new Date(message.sentAt).toISOString()}>
          {timeText(message.sentAt)}
        </time>
      )}
      {!streams && <HoverActions text={plain} author={author} />}
    </div>
  );
}
