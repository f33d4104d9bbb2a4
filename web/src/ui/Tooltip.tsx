import * as RadixTooltip from '@radix-ui/react-tooltip';
import type { ReactElement } from 'react';
import { OWN_HOVER_SOUND_ATTRIBUTE, playTone } from './sounds/index.ts';
import './overlay.css';

/** Props of {@link Tooltip}. */
export interface TooltipProps {
  readonly text: string;
  /** A single focusable element the tip describes. */
  readonly children: ReactElement;
  readonly side?: 'top' | 'right' | 'bottom' | 'left';
}

/** Plays the rise tone when an overlay opens. */
export function playRiseOnOpen(open: boolean): void {
  if (open) {
    playTone('rise');
  }
}

/** A short text shown on hover and keyboard focus, announced as the element's description. */
export function Tooltip({ text, children, side = 'top' }: TooltipProps) {
  return (
    <RadixTooltip.Provider delayDuration={400}>
      <RadixTooltip.Root onOpenChange={playRiseOnOpen}>
        {/* The tip's own rise tone replaces the hover tick of what it describes. */}
        <RadixTooltip.Trigger asChild {...{ [OWN_HOVER_SOUND_ATTRIBUTE]: '' }}>
          {children}
        </RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content className="korvi-tooltip" side={side} sideOffset={6}>
            {text}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}
