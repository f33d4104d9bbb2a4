import { Face } from '../../../faces/Face.tsx';
import type { ChatMessage } from '../../hub/records.ts';
import { faceColorOf, timeText, type MessageBot } from './bots.ts';
import { HoverActions } from './HoverActions.tsx';
import { MessageText } from './UserMessage.tsx';

/** A message another bot wrote when it asked this one: its face, who asked, a dashed bubble. */
export function AskedMessage({
  message,
  crew,
}: {
  readonly message: ChatMessage;
  readonly crew?: readonly MessageBot[] | undefined;
}) {
  const asker = message.askedBy;
  const name = asker?.name ?? 'Another bot';
  const title = asker?.title !== undefined && asker.title !== '' ? ` · ${asker.title}` : '';
  return (
    <div className="korvi-msg korvi-msg-asked">
      <Face color={faceColorOf(asker?.id, crew)} expression="talking" size={32} />
      <div className="korvi-msg-main">
        <span className="korvi-msg-author">{`${name} asked${title}`}</span>
        <div className="korvi-msg-bubble korvi-msg-bubble-dashed">
          <MessageText text={message.text} />
          {message.sentAt !== undefined && (
            <time className="korvi-msg-time" dateTime={new Date(message.sentAt).toISOString()}>
              {timeText(message.sentAt)}
            </time>
          )}
          <HoverActions text={message.text} author={name} />
        </div>
      </div>
    </div>
  );
}
