import ArrowDown from 'lucide-react/icons/arrow-down';
import { jumpLabel } from './follow-rule.ts';

/** Props of {@link JumpButton}. */
export interface JumpButtonProps {
  readonly streaming: boolean;
  readonly onJump: () => void;
}

/** The way back to the newest message once the person has scrolled away from it. */
export function JumpButton({ streaming, onJump }: JumpButtonProps) {
  return (
    <button
      type="button"
      className="korvi-chat-jump"
      aria-label="Jump to the latest message"
      onClick={onJump}
    >
      <ArrowDown size={14} aria-hidden="true" />
      <span>{jumpLabel(streaming)}</span>
    </button>
  );
}
