// One open page: reads it, saves the person's edits 800 ms after they stop typing with the version
// they were based on, follows changes announced by the service, and carries out the person's
// choice when both sides wrote. Pure of the DOM and React: calls and timers are handed in.
import type { PageSave, WirePage } from '../lib/api/pages.ts';
import { ApiError } from '../lib/api/errors.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import {
  canSave,
  EMPTY_EDITOR,
  editorReducer,
  shouldReload,
  type EditorEvent,
  type EditorState,
} from './editor-state.ts';

/** How long after the last change a save is made. */
export const AUTOSAVE_MS = 800;

/** The calls an open page makes. */
export interface PageCalls {
  readonly get: (id: string) => Promise<WirePage>;
  readonly update: (id: string, body: PageSave) => Promise<WirePage>;
}

/** The timers it waits with; a fake clock in tests. */
export interface PageTimers {
  readonly setTimeout: (run: () => void, ms: number) => unknown;
  readonly clearTimeout: (handle: unknown) => void;
}

/** A `page_changed` event as the open page hears it. */
export interface PageChange {
  readonly page_id?: string | undefined;
  readonly change?: string | undefined;
  readonly page?: { readonly version: number } | undefined;
}

/** What a screen draws of an open page. */
export interface OpenPage {
  readonly editor: EditorState;
  /** The first read has not answered yet. */
  readonly loading: boolean;
  /** The first read failed with this sentence; "Try again" reads again. */
  readonly loadError: string | undefined;
}

/** An open page and what the person can do with it. */
export interface PageStore {
  readonly snapshot: () => OpenPage;
  readonly subscribe: (listener: () => void) => () => void;
  /** The person changed the title or the content. */
  readonly edit: (change: { readonly title?: string; readonly content?: string }) => void;
  /** Saves at once when a save may be made (Ctrl+S, leaving the page or the Markdown mode). */
  readonly saveNow: () => void;
  /** Reads the page again and drops the local edits. */
  readonly loadLatest: () => void;
  /** Reads the page for its current version and saves the local title and content over it. */
  readonly saveMine: () => void;
  /** After a failed first read, reads again; after a failed save, saves again. */
  readonly retry: () => void;
  /** A change event of the workspace; only those of this page count. */
  readonly changed: (change: PageChange) => void;
}

const browserTimers: PageTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => {
    globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>);
  },
};

const codeOf = (error: unknown): string | undefined =>
  error instanceof ApiError ? error.code : undefined;

// A title of blanks is an untitled page; the service keeps no title of spaces only.
const sentTitle = (title: string): string => (title.trim() === '' ? '' : title);

/** Opens the page `id`: its first read starts at once. */
export function createPageStore(
  id: string,
  calls: PageCalls,
  timers: PageTimers = browserTimers,
): PageStore {
  let view: OpenPage = { editor: EMPTY_EDITOR, loading: true, loadError: undefined };
  const listeners = new Set<() => void>();
  let autosave: unknown;
  let reading = false;

  const publish = (next: OpenPage): void => {
    view = next;
    for (const listener of listeners) {
      listener();
    }
  };
  const dispatch = (event: EditorEvent): void => {
    publish({ ...view, editor: editorReducer(view.editor, event) });
    if (shouldReload(view.editor) && !reading) {
      read('auto');
    }
  };

  const stopAutosave = (): void => {
    if (autosave !== undefined) {
      timers.clearTimeout(autosave);
      autosave = undefined;
    }
  };
  const startAutosave = (): void => {
    stopAutosave();
    autosave = timers.setTimeout(() => {
      autosave = undefined;
      save();
    }, AUTOSAVE_MS);
  };

  // `auto` reads follow a newer version by themselves and must never drop an edit made meanwhile;
  // `latest` is the person's choice to drop theirs; `rebase` keeps theirs to save it over the page.
  function read(kind: 'first' | 'auto' | 'latest' | 'rebase'): void {
    reading = true;
    calls.get(id).then(
      (page) => {
        reading = false;
        if (kind === 'rebase') {
          dispatch({ type: 'rebase', page });
          save();
          return;
        }
        const { editor } = view;
        if (kind === 'auto' && (editor.dirty || editor.saving || editor.conflict)) {
          return;
        }
        stopAutosave();
        publish({ ...view, loading: false, loadError: undefined });
        dispatch({ type: 'read', page });
      },
      (error: unknown) => {
        reading = false;
        if (codeOf(error) === 'PAGE_NOT_FOUND') {
          publish({ ...view, loading: false, loadError: undefined });
          dispatch({ type: 'gone' });
        } else if (view.editor.page === undefined) {
          publish({ ...view, loading: false, loadError: errorMessage(error) });
        } else {
          dispatch({ type: 'save-failed', message: errorMessage(error) });
        }
      },
    );
  }

  function save(): void {
    const { editor } = view;
    if (!canSave(editor) || editor.page === undefined) {
      return;
    }
    stopAutosave();
    dispatch({ type: 'save-start' });
    calls
      .update(id, {
        version: editor.page.version,
        title: sentTitle(editor.title),
        content: editor.content,
      })
      .then(
        (page) => {
          dispatch({ type: 'saved', page });
          // An edit made while this save was in flight is saved by the next autosave.
          if (canSave(view.editor)) {
            startAutosave();
          }
        },
        (error: unknown) => {
          const code = codeOf(error);
          if (code === 'PAGE_CONFLICT') {
            dispatch({ type: 'conflict' });
          } else if (code === 'PAGE_NOT_FOUND') {
            dispatch({ type: 'gone' });
          } else {
            dispatch({ type: 'save-failed', message: errorMessage(error) });
          }
        },
      );
  }

  read('first');

  return {
    snapshot: () => view,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    edit: (change) => {
      if (view.editor.deleted || view.editor.page === undefined) {
        return;
      }
      dispatch({ type: 'edit', ...change });
      if (canSave(view.editor)) {
        startAutosave();
      } else if (!view.editor.dirty) {
        stopAutosave();
      }
    },
    saveNow: save,
    loadLatest: () => {
      read('latest');
    },
    saveMine: () => {
      stopAutosave();
      read('rebase');
    },
    retry: () => {
      if (view.editor.page === undefined) {
        publish({ ...view, loading: true, loadError: undefined });
        read('first');
      } else {
        save();
      }
    },
    changed: (change) => {
      if (change.page_id !== id) {
        return;
      }
      if (change.change === 'deleted') {
        stopAutosave();
        dispatch({ type: 'gone' });
      } else if (change.page !== undefined) {
        dispatch({ type: 'changed', version: change.page.version });
      }
    },
  };
}
