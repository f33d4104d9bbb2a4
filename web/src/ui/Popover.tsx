import * as RadixPopover from '@radix-ui/react-popover';
import type { ReactElement, ReactNode } from 'react';
import './overlay.css';

/** Props of {@link Popover}. */
export interface PopoverProps {
  /** A single focusable element that opens the popover. */
  readonly trigger: ReactElement;
  readonly children: ReactNode;
  /** Names the popover for assistive technology. */
  readonly label: string;
  readonly open?: boolean;
  readonly onOpenChange?: (open: boolean) => void;
  readonly side?: 'top' | 'right' | 'bottom' | 'left';
}

/** Non-modal floating content anchored to its trigger; Escape and outside presses close it. */
export function Popover({
  trigger,
  children,
  label,
  open,
  onOpenChange,
  side = 'bottom',
}: PopoverProps) {
  const control = open === undefined ? {} : { open };
  const change = onOpenChange === undefined ? {} : { onOpenChange };
  return (
    <RadixPopover.Root {...control} {...change}>
      <RadixPopover.Trigger asChild>{trigger}</RadixPopover.Trigger>
      <RadixPopover.Portal>
        <RadixPopover.Content
          className="korvi-popover"
          side={side}
          sideOffset={6}
          aria-label={label}
        >
          {children}
        </RadixPopover.Content>
      </RadixPopover.Portal>
    </RadixPopover.Root>
  );
}
