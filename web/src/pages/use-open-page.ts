// An open page for a screen: its store made once per page, following the workspace's change events
// while shown, and saving at once what is unsaved when the screen lets it go.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { pagesApi } from '../lib/api/pages.ts';
import { followWorkspace } from '../live/page.ts';
import { createPageStore, type OpenPage, type PageStore } from './page-store.ts';

/** The open page `pageId` of the workspace; mount it keyed by the page id. */
export function useOpenPage(
  workspaceId: string,
  pageId: string,
): { readonly view: OpenPage; readonly store: PageStore } {
  const [store] = useState(() => createPageStore(pageId, pagesApi));
  useEffect(() => {
    const stop = followWorkspace(workspaceId, {
      onPagesChanged: (frame) => {
        store.changed(frame);
      },
      // Changes missed while the connection was down are read again when nothing is at risk.
      onResync: () => {
        const { editor } = store.snapshot();
        if (!editor.dirty && !editor.saving && !editor.conflict) {
          store.loadLatest();
        }
      },
    });
    return () => {
      stop();
      // Leaving or closing the page saves at once; an answer arriving later changes nothing shown.
      store.saveNow();
    };
  }, [workspaceId, store]);
  const view = useSyncExternalStore(store.subscribe, store.snapshot);
  return { view, store };
}
