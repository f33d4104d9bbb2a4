// A small toolbar over text the person selects in the message list: ask about it, copy it, or
// take their own message back for editing.
import {
  useEffect,
  useEffectEvent,
  useLayoutEffect,
  useRef,
  useState,
  type RefObject,
} from 'react';
import type { ChatMessage } from '../../hub/records.ts';
import { editInComposer, quoteIntoComposer } from './composer-bridge.ts';
import { askLabel, isOwnMessage, toolbarPlacement, type Box } from './selection.ts';

/** Props of {@link SelectionToolbar}. */
export interface SelectionToolbarProps {
  /** The element whose text can be selected. */
  readonly area: RefObject<HTMLElement | null>;
  /** Finds a message by its row key. */
  readonly messageOf: (key: string) => ChatMessage | undefined;
  /** The name of the bot that wrote a reply. */
  readonly botNameOf: (message: ChatMessage) => string;
}

interface Shown {
  readonly text: string;
  readonly box: Box;
  readonly message: ChatMessage | undefined;
}

const rowKeyOf = (node: Node | null): string | undefined => {
  const element = node instanceof Element ? node : (node?.parentElement ?? null);
  return element?.closest('[data-row-key]')?.getAttribute('data-row-key') ?? undefined;
};

// The selection inside `area`, with the message it lies in when it lies in one.
function readSelection(
  area: HTMLElement | null,
  messageOf: (key: string) => ChatMessage | undefined,
): Shown | undefined {
  const selection = document.getSelection();
  if (area === null || selection === null || selection.isCollapsed || selection.rangeCount === 0) {
    return undefined;
  }
  const range = selection.getRangeAt(0);
  if (!area.contains(range.commonAncestorContainer)) {
    return undefined;
  }
  const text = selection.toString();
  if (text.trim() === '') {
    return undefined;
  }
  const start = rowKeyOf(range.startContainer);
  const end = rowKeyOf(range.endContainer);
  const rect = range.getBoundingClientRect();
  return {
    text,
    box: { top: rect.top, bottom: rect.bottom, left: rect.left, width: rect.width },
    message: start !== undefined && start === end ? messageOf(start) : undefined,
  };
}

/** Shows the toolbar while text in the list is selected. */
export function SelectionToolbar({ area, messageOf, botNameOf }: SelectionToolbarProps) {
  const [shown, setShown] = useState<Shown | undefined>(undefined);
  const [copied, setCopied] = useState(false);
  const bar = useRef<HTMLDivElement>(null);
  const read = useEffectEvent(() => readSelection(area.current, messageOf));

  useEffect(() => {
    let pressing = false;
    const hide = (): void => {
      setShown(undefined);
      setCopied(false);
    };
    const look = (): void => {
      const next = read();
      if (next === undefined) {
        hide();
      } else if (!pressing) {
        setShown(next);
        setCopied(false);
      }
    };
    const onSelection = (): void => {
      if (document.getSelection()?.isCollapsed !== false) {
        hide();
      } else if (!pressing) {
        look();
      }
    };
    const onDown = (event: PointerEvent): void => {
      if (!(event.target instanceof Node && bar.current?.contains(event.target) === true)) {
        pressing = true;
        hide();
      }
    };
    const onUp = (): void => {
      if (pressing) {
        pressing = false;
        look();
      }
    };
    const onKey = (event: KeyboardEvent): void => {
      if (event.key === 'Escape') {
        hide();
      }
    };
    document.addEventListener('selectionchange', onSelection);
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('pointerup', onUp, true);
    document.addEventListener('keydown', onKey);
    // Scrolling anywhere (the list scrolls without bubbling) or resizing moves the text away.
    document.addEventListener('scroll', hide, true);
    window.addEventListener('resize', hide);
    return () => {
      document.removeEventListener('selectionchange', onSelection);
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('pointerup', onUp, true);
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('scroll', hide, true);
      window.removeEventListener('resize', hide);
    };
  }, []);

  useLayoutEffect(() => {
    const element = bar.current;
    if (element === null || shown === undefined) {
      return;
    }
    const place = toolbarPlacement(
      shown.box,
      element.offsetWidth,
      window.innerWidth,
      window.innerHeight,
    );
    element.style.top = `${place.top}px`;
    element.style.left = `${place.left}px`;
  }, [shown, copied]);

  if (shown === undefined) {
    return null;
  }
  const { text, message } = shown;
  const clear = (): void => {
    document.getSelection()?.removeAllRanges();
  };
  return (
    <div
      ref={bar}
      role="toolbar"
      aria-label="Selected text"
      className="korvi-chat-toolbar"
      // Pressing a button must not drop the selection it acts on.
      onMouseDown={(event) => {
        event.preventDefault();
      }}
    >
      <button
        type="button"
        onClick={() => {
          const label = askLabel(message, message === undefined ? '' : botNameOf(message));
          quoteIntoComposer(text.trim(), label);
          clear();
        }}
      >
        Ask
      </button>
      <button
        type="button"
        onClick={() => {
          void navigator.clipboard.writeText(text).then(
            () => {
              setCopied(true);
            },
            () => undefined,
          );
        }}
      >
        {copied ? 'Copied' : 'Copy'}
      </button>
      {message !== undefined && isOwnMessage(message) && (
        <button
          type="button"
          onClick={() => {
            editInComposer(message.id, message.text);
            clear();
          }}
        >
          Edit
        </button>
      )}
    </div>
  );
}
