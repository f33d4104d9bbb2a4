import { useEffect, useRef, useState } from 'react';

/** How long the button reads "Copied" after a copy. */
export const COPIED_MS = 1600;

/** Props of {@link CopyButton}. */
export interface CopyButtonProps {
  /** The text to copy, read when the button is pressed. */
  readonly text: () => string;
  /** Accessible name; the visible label stays "Copy"/"Copied". */
  readonly label?: string;
  readonly className?: string;
}

/** A button that writes plain text to the clipboard and says so for a moment. */
export function CopyButton({ text, label, className }: CopyButtonProps) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(
    () => () => {
      clearTimeout(timer.current);
    },
    [],
  );
  const copy = () => {
    navigator.clipboard.writeText(text()).then(
      () => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => {
          setCopied(false);
        }, COPIED_MS);
      },
      () => {
        // The clipboard refused (no permission or no focus); the button simply stays as it was.
      },
    );
  };
  return (
    <button
      type="button"
      className={className ?? 'korvi-rich-button'}
      onClick={copy}
      aria-label={label === undefined ? undefined : copied ? 'Copied' : label}
    >
      {copied ? 'Copied' : 'Copy'}
    </button>
  );
}
