import * as RadixDialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';
import './overlay.css';

/** Props of {@link Dialog}: a controlled modal with a title and an optional description. */
export interface DialogProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  readonly title: ReactNode;
  /** Text read out with the title when the dialog opens. */
  readonly description?: ReactNode;
  readonly children?: ReactNode;
  /** Whether Escape and outside presses may close it; off while something runs. */
  readonly dismissable?: boolean;
}

/** A modal dialog that traps focus, restores it on close and is named by its title. */
export function Dialog({
  open,
  onOpenChange,
  title,
  description,
  children,
  dismissable = true,
}: DialogProps) {
  const guard = (event: Event): void => {
    if (!dismissable) {
      event.preventDefault();
    }
  };
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="korvi-dialog-overlay" />
        <RadixDialog.Content
          className="korvi-dialog"
          onEscapeKeyDown={guard}
          onPointerDownOutside={guard}
          onInteractOutside={guard}
          // Without a description Radix would warn; the title alone names the dialog then.
          {...(description === undefined ? { 'aria-describedby': undefined } : {})}
        >
          <RadixDialog.Title className="korvi-dialog-title">{title}</RadixDialog.Title>
          {description !== undefined && (
            <RadixDialog.Description className="korvi-dialog-description" asChild>
              <div>{description}</div>
            </RadixDialog.Description>
          )}
          {children}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
