import Copy from 'lucide-react/icons/copy';
import Pencil from 'lucide-react/icons/pencil';
import Reply from 'lucide-react/icons/reply';
import { quoteIntoComposer } from '../list/composer-bridge.ts';

/** Writes plain text to the clipboard; a refused clipboard changes nothing. */
export function copyText(text: string): void {
  void navigator.clipboard.writeText(text).catch(() => undefined);
}

/** The actions a message offers on hover: copy, reply and, for the person's own, edit. */
export function HoverActions({
  text,
  author,
  onEdit,
}: {
  /** The plain text copied and quoted. */
  readonly text: string;
  /** Who wrote the message, as the reply banner names them ("yourself" for the person). */
  readonly author: string;
  readonly onEdit?: (() => void) | undefined;
}) {
  return (
    <div className="korvi-msg-hover" role="group" aria-label="Message actions">
      <button
        type="button"
        className="korvi-msg-icon-button"
        aria-label="Copy text"
        title="Copy text"
        onClick={() => {
          copyText(text);
        }}
      >
        <Copy size={14} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="korvi-msg-icon-button"
        aria-label="Reply"
        title="Reply"
        onClick={() => {
          quoteIntoComposer(text, `Replying to ${author}`);
        }}
      >
        <Reply size={14} aria-hidden="true" />
      </button>
      {onEdit !== undefined && (
        <button
          type="button"
          className="korvi-msg-icon-button"
          aria-label="Edit message"
          title="Edit message"
          onClick={onEdit}
        >
          <Pencil size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
