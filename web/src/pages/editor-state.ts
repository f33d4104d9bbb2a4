// What the page editor knows and how each event changes it. Pure: the store runs the timers and
// calls, and asks these rules what the state becomes and what should happen next.
import type { WirePage } from '../lib/api/pages.ts';

/** The editor of one open page. */
export interface EditorState {
  /** The last page read from or saved to the service. */
  readonly page: WirePage | undefined;
  readonly title: string;
  readonly content: string;
  readonly dirty: boolean;
  readonly saving: boolean;
  /** The highest version the service announced above the page's own, if any. */
  readonly newer: number | undefined;
  /** The last save was refused as outdated. */
  readonly conflict: boolean;
  readonly deleted: boolean;
  /** The message of the last failed save. */
  readonly error: string | undefined;
  /** Edits made since the save in flight started, so its answer does not clear them. */
  readonly editedWhileSaving: boolean;
}

/** Something that happened to the editor. */
export type EditorEvent =
  | { readonly type: 'read'; readonly page: WirePage }
  | { readonly type: 'edit'; readonly title?: string; readonly content?: string }
  | { readonly type: 'save-start' }
  | { readonly type: 'saved'; readonly page: WirePage }
  /** The newest page was read to save the person's own text over it: their text stays. */
  | { readonly type: 'rebase'; readonly page: WirePage }
  | { readonly type: 'conflict' }
  | { readonly type: 'gone' }
  | { readonly type: 'save-failed'; readonly message: string }
  | { readonly type: 'changed'; readonly version: number };

/** The editor before its page is read. */
export const EMPTY_EDITOR: EditorState = {
  page: undefined,
  title: '',
  content: '',
  dirty: false,
  saving: false,
  newer: undefined,
  conflict: false,
  deleted: false,
  error: undefined,
  editedWhileSaving: false,
};

/** Trailing white space of the content does not count as a change: editors add and drop it. */
function differs(page: WirePage, title: string, content: string): boolean {
  return title !== page.title || content.trimEnd() !== page.content.trimEnd();
}

/** The state after `event`. */
export function editorReducer(state: EditorState, event: EditorEvent): EditorState {
  switch (event.type) {
    case 'read':
      return {
        ...EMPTY_EDITOR,
        page: event.page,
        title: event.page.title,
        content: event.page.content,
      };
    case 'edit': {
      const title = event.title ?? state.title;
      const content = event.content ?? state.content;
      return {
        ...state,
        title,
        content,
        dirty: state.page !== undefined && differs(state.page, title, content),
        error: undefined,
        editedWhileSaving: state.saving || state.editedWhileSaving,
      };
    }
    case 'save-start':
      return { ...state, saving: true, error: undefined, editedWhileSaving: false };
    case 'saved': {
      const { page } = event;
      return {
        ...state,
        page,
        saving: false,
        conflict: false,
        dirty: state.editedWhileSaving && differs(page, state.title, state.content),
        newer: state.newer !== undefined && state.newer > page.version ? state.newer : undefined,
        editedWhileSaving: false,
      };
    }
    case 'rebase':
      return {
        ...state,
        page: event.page,
        conflict: false,
        deleted: false,
        dirty: differs(event.page, state.title, state.content),
        newer:
          state.newer !== undefined && state.newer > event.page.version ? state.newer : undefined,
      };
    case 'conflict':
      return { ...state, saving: false, conflict: true };
    case 'gone':
      return { ...state, saving: false, deleted: true };
    case 'save-failed':
      return { ...state, saving: false, error: event.message };
    case 'changed': {
      if (state.page === undefined || event.version <= state.page.version) {
        return state;
      }
      return { ...state, newer: Math.max(event.version, state.newer ?? 0) };
    }
  }
}

/** Whether a save may be made now: rule of autosave and of saving at once. */
export function canSave(state: EditorState): boolean {
  return (
    state.dirty && !state.saving && !state.conflict && !state.deleted && state.page !== undefined
  );
}

/** Whether the page should be read again by itself: a newer version and nothing of ours at risk. */
export function shouldReload(state: EditorState): boolean {
  return state.newer !== undefined && !state.dirty && !state.saving && !state.conflict;
}
