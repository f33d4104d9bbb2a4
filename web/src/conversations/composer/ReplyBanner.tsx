// What the message being written answers: a quoted passage, and the edit of an earlier message.
import { Button } from '../../ui/Button.tsx';

/** The passage a message quotes. */
export interface ReplyContext {
  readonly text: string;
  /** The banner's title; "Replying to" when none. */
  readonly label?: string | undefined;
  /** How much of the passage is quoted. */
  readonly max: number;
}

/** Props of {@link ReplyBanner}. */
export interface ReplyBannerProps {
  readonly reply: ReplyContext | undefined;
  readonly editing: boolean;
  readonly onCancelReply: () => void;
  readonly onCancelEdit: () => void;
}

/** The banners above the box: the edit note and the quoted passage. */
export function ReplyBanner({ reply, editing, onCancelReply, onCancelEdit }: ReplyBannerProps) {
  return (
    <>
      {editing && (
        <div className="korvi-composer-banner" role="status">
          <span className="korvi-composer-banner-title">
            Editing your message — send it again when it's ready
          </span>
          <Button variant="link" onClick={onCancelEdit}>
            Cancel edit
          </Button>
        </div>
      )}
      {reply !== undefined && (
        <div className="korvi-composer-banner" aria-label="Quoted text">
          <div className="korvi-composer-banner-text">
            <span className="korvi-composer-banner-title">{reply.label ?? 'Replying to'}</span>
            <span className="korvi-composer-quote">{reply.text}</span>
          </div>
          <Button variant="link" onClick={onCancelReply}>
            Cancel reply
          </Button>
        </div>
      )}
    </>
  );
}
