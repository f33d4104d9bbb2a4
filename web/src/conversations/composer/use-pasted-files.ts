// Pastes that attach files: in the box, and anywhere in the window where nothing else takes them.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  type ClipboardEvent as ReactClipboardEvent,
  type RefObject,
} from 'react';
import { isInsideShell } from '../../shell-bridge/inside-shell.ts';
import { insideOwnPaste } from './composer-keys.ts';
import {
  clipboardEmpty,
  clipboardFiles,
  fetchPastedImage,
  namedPaste,
  pastedImageSource,
} from './pasted-files.ts';
import { shellClipboardImage } from './shell-clipboard.ts';

// A Ctrl+V outside the fields already asked the shell; the paste event that may follow does not.
const SHELL_READ_WINDOW_MS = 800;

/**
 * Handles a paste: the clipboard's files, else an image pasted as a page fragment, else (inside
 * the shell, when the page saw nothing at all) the shell's clipboard image. Returns the handler
 * for the box's own paste events; pastes elsewhere in the window are taken too and focus the box.
 */
export function usePastedFiles(
  add: (files: File[]) => void,
  box: RefObject<HTMLTextAreaElement | null>,
): (event: ClipboardEvent | ReactClipboardEvent) => void {
  const addRef = useRef(add);
  useLayoutEffect(() => {
    addRef.current = add;
  });
  const shellAskedAt = useRef(0);

  const askShell = useCallback(() => {
    shellAskedAt.current = Date.now();
    void shellClipboardImage(new Date()).then((file) => {
      if (file !== undefined) {
        addRef.current([file]);
      }
    });
  }, []);

  const onPaste = useCallback(
    (event: ClipboardEvent | ReactClipboardEvent) => {
      const data = event.clipboardData;
      if (data === null) {
        return;
      }
      const at = new Date();
      const files = clipboardFiles(data);
      if (files.length > 0) {
        event.preventDefault();
        addRef.current(files.map((file) => namedPaste(file, at)));
        return;
      }
      const src = pastedImageSource(data.getData('text/html'), data.getData('text/plain'));
      if (src !== undefined) {
        event.preventDefault();
        void fetchPastedImage(src, at).then((file) => {
          if (file !== undefined) {
            addRef.current([file]);
          }
        });
        return;
      }
      if (
        clipboardEmpty(data) &&
        isInsideShell() &&
        Date.now() - shellAskedAt.current > SHELL_READ_WINDOW_MS
      ) {
        askShell();
      }
    },
    [askShell],
  );

  useEffect(() => {
    const onWindowPaste = (event: ClipboardEvent): void => {
      if (event.defaultPrevented || insideOwnPaste(event.target)) {
        return;
      }
      onPaste(event);
      box.current?.focus();
    };
    const onWindowKey = (event: KeyboardEvent): void => {
      const paste = (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'v';
      if (!paste || event.defaultPrevented || insideOwnPaste(event.target) || !isInsideShell()) {
        return;
      }
      askShell();
      box.current?.focus();
    };
    window.addEventListener('paste', onWindowPaste);
    window.addEventListener('keydown', onWindowKey);
    return () => {
      window.removeEventListener('paste', onWindowPaste);
      window.removeEventListener('keydown', onWindowKey);
    };
  }, [onPaste, askShell, box]);

  return onPaste;
}
