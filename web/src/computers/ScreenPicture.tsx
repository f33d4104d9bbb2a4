import {
  useRef,
  type ClipboardEvent,
  type KeyboardEvent,
  type MouseEvent,
  type WheelEvent,
} from 'react';
import {
  keyDownInput,
  keyUpInput,
  mouseButtonInput,
  mouseMoveInput,
  moveDue,
  textInput,
  wheelInput,
  type ScreenInput,
} from './input-map.ts';
import type { ScreenState } from './use-screen.ts';

/** Props of {@link ScreenPicture}. */
export interface ScreenPictureProps {
  readonly screen: ScreenState;
  /** Whether the person's pointer and keys go to the tab (only while they control it). */
  readonly interactive: boolean;
  readonly onInput: (input: ScreenInput) => void;
  /** Names the picture for assistive technology. */
  readonly label: string;
}

/** A tab's live screen at the remote viewport's ratio, taking input while interactive. */
export function ScreenPicture({ screen, interactive, onInput, label }: ScreenPictureProps) {
  const lastMove = useRef(Number.NEGATIVE_INFINITY);
  const rect = (event: { readonly currentTarget: Element }) =>
    event.currentTarget.getBoundingClientRect();

  const button = (action: 'down' | 'up') => (event: MouseEvent<HTMLDivElement>) => {
    if (action === 'down') {
      event.currentTarget.focus();
    }
    const input = mouseButtonInput(action, event, rect(event));
    if (input !== undefined) {
      event.preventDefault();
      onInput(input);
    }
  };
  const handlers = interactive
    ? {
        tabIndex: 0,
        onMouseDown: button('down'),
        onMouseUp: button('up'),
        onMouseMove: (event: MouseEvent<HTMLDivElement>) => {
          if (moveDue(lastMove.current, event.timeStamp)) {
            lastMove.current = event.timeStamp;
            onInput(mouseMoveInput(event, rect(event)));
          }
        },
        onWheel: (event: WheelEvent<HTMLDivElement>) => {
          onInput(wheelInput(event, rect(event)));
        },
        onContextMenu: (event: MouseEvent) => {
          event.preventDefault();
        },
        onKeyDown: (event: KeyboardEvent) => {
          const input = keyDownInput(event);
          if (input !== undefined) {
            // The paste shortcut is left to the browser, which answers it with a paste event.
            event.preventDefault();
            onInput(input);
          }
        },
        onKeyUp: (event: KeyboardEvent) => {
          event.preventDefault();
          onInput(keyUpInput(event));
        },
        onPaste: (event: ClipboardEvent) => {
          event.preventDefault();
          const text = event.clipboardData.getData('text/plain');
          if (text !== '') {
            onInput(textInput(text));
          }
        },
      }
    : {};

  const waiting = screen.tabClosed
    ? 'This tab was closed.'
    : screen.phase === 'connecting'
      ? 'Connecting…'
      : screen.image === undefined
        ? 'Waiting for the page…'
        : undefined;
  return (
    <div
      className="korvi-screen"
      role={interactive ? 'application' : 'img'}
      aria-label={label}
      data-interactive={interactive || undefined}
      {...handlers}
    >
      {screen.image !== undefined && !screen.tabClosed && (
        <img className="korvi-screen-image" src={screen.image} alt="" draggable={false} />
      )}
      {waiting !== undefined && <p className="korvi-screen-note">{waiting}</p>}
      {screen.error !== undefined && screen.error !== '' && (
        <p className="korvi-screen-error" role="alert">
          {screen.error}
        </p>
      )}
    </div>
  );
}
