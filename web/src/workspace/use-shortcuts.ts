import { useEffect } from 'react';
import { matches, type Shortcut } from './shortcuts.ts';

/** One shortcut and what it does. */
export interface ShortcutBinding {
  readonly shortcut: Shortcut;
  readonly run: () => void;
}

/**
 * Listens for the bindings' shortcuts on the whole page while mounted. It listens before the
 * focused element does, so a field or an open dialog cannot keep a shortcut from working, and a
 * matched press loses its default action (the browser's own meaning of the keys).
 */
export function useShortcuts(bindings: readonly ShortcutBinding[], apple: boolean): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent): void => {
      const binding = bindings.find((candidate) => matches(event, candidate.shortcut, apple));
      if (binding !== undefined) {
        event.preventDefault();
        binding.run();
      }
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
    };
  }, [bindings, apple]);
}
