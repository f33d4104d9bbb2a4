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

// After Ctrl+V outside the fields, how long the page's own paste event has to bring something
// before the shell is asked for its clipboard image.
const PASTE_EVENT_WAIT_MS = 150;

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
  const pendingShellRead = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const askShell = useCallback(() => {
    clearTimeout(pendingShellRead.current);
    pendingShellRead.current = undefined;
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
      if (!clipboardEmpty(data)) {
        // The page saw something, so a read the keyboard scheduled is not needed.
        clearTimeout(pendingShellRead.current);
        pendingShellRead.current = undefined;
      }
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
      if (clipboardEmpty(data) && isInsideShell() && pendingShellRead.current === undefined) {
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
      clearTimeout(pendingShellRead.current);
      pendingShellRead.current = setTimeout(askShell, PASTE_EVENT_WAIT_MS);
      box.current?.focus();
    };
    window.addEventListener('paste', onWindowPaste);
    window.addEventListener('keydown', onWindowKey);
    return () => {
      window.removeEventListener('paste', onWindowPaste);
      window.removeEventListener('keydown', onWindowKey);
      clearTimeout(pendingShellRead.current);
    };
  }, [onPaste, askShell, box]);

  return onPaste;
}
