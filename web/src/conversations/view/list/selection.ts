// Where the selection toolbar goes and what a selection is about.
import type { ChatMessage } from '../../hub/records.ts';

/** Pixels kept between the toolbar and the selection. */
export const TOOLBAR_GAP = 8;
/** Pixels kept between the toolbar and the window's edges. */
export const WINDOW_MARGIN = 12;
/** The toolbar's height. */
export const TOOLBAR_HEIGHT = 36;

/** A box on screen, in window coordinates. */
export interface Box {
  readonly top: number;
  readonly bottom: number;
  readonly left: number;
  readonly width: number;
}

/** Where the toolbar's top-left corner goes, and whether it sits below the selection. */
export interface Placement {
  readonly top: number;
  readonly left: number;
  readonly below: boolean;
}

/**
 * Centred above the selection, or below it when there is no room above; never closer than the
 * margin to the window's edges.
 */
export function toolbarPlacement(
  selection: Box,
  toolbarWidth: number,
  windowWidth: number,
  windowHeight: number,
): Placement {
  const below = selection.top < WINDOW_MARGIN + TOOLBAR_GAP + TOOLBAR_HEIGHT;
  const wanted = below
    ? selection.bottom + TOOLBAR_GAP
    : selection.top - TOOLBAR_GAP - TOOLBAR_HEIGHT;
  const clamp = (value: number, high: number) =>
    Math.max(WINDOW_MARGIN, Math.min(value, Math.max(WINDOW_MARGIN, high)));
  return {
    top: clamp(wanted, windowHeight - WINDOW_MARGIN - TOOLBAR_HEIGHT),
    left: clamp(
      selection.left + selection.width / 2 - toolbarWidth / 2,
      windowWidth - WINDOW_MARGIN - toolbarWidth,
    ),
    below,
  };
}

/** Whether the person wrote the message themselves (not a bot asking this bot). */
export function isOwnMessage(message: ChatMessage): boolean {
  return message.role === 'user' && message.askedBy === undefined;
}

/** What "Ask" quotes from: the person's message, a bot's reply, or the chat as a whole. */
export function askLabel(message: ChatMessage | undefined, botName: string): string {
  const what =
    message === undefined || (message.role === 'user' && !isOwnMessage(message))
      ? 'the chat'
      : isOwnMessage(message)
        ? 'your message'
        : `${botName}'s reply`;
  return `Asking about this part of ${what}`;
}
