import { useSyncExternalStore } from 'react';

/** The page's colour theme. */
export type PageTheme = 'light' | 'dark';

function read(): PageTheme {
  return document.documentElement.dataset.theme === 'dark' ? 'dark' : 'light';
}

function subscribe(onChange: () => void): () => void {
  const observer = new MutationObserver(onChange);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
  return () => {
    observer.disconnect();
  };
}

/** The page's theme, followed as the root's `data-theme` attribute changes. */
export function usePageTheme(): PageTheme {
  return useSyncExternalStore(subscribe, read, () => 'dark');
}
