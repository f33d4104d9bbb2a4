// The status line of an open page and the banner that offers the person's choices.
import { dayLabel } from '../conversations/view/list/day-label.ts';
import type { EditorState } from './editor-state.ts';

/** When a page last changed: the time alone today, else the day's name and the time. */
export function changeTime(at: number, now: number): string {
  const time = new Date(at).toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  const day = dayLabel(at, now);
  return day === 'Today' ? time : `${day} ${time}`;
}

/** The status line: the first state that holds, in order of importance. */
export function statusText(state: EditorState, botName: string, now: number): string {
  if (state.deleted) {
    return 'This page was deleted';
  }
  if (state.conflict) {
    return 'Changed somewhere else';
  }
  if (state.error !== undefined) {
    return "Couldn't save";
  }
  if (state.saving) {
    return 'Saving…';
  }
  if (state.dirty) {
    return 'Unsaved changes';
  }
  if (state.newer !== undefined) {
    return 'A newer version is ready';
  }
  const { page } = state;
  if (page === undefined) {
    return '';
  }
  const who = page.updated_by === 'bot' ? botName : 'you';
  const at = Date.parse(page.updated_at);
  const when = Number.isNaN(at) ? '' : `, ${changeTime(at, now)}`;
  return `Saved · version ${String(page.version)}, last changed by ${who}${when}`;
}

/** A banner's text and the two or one choices it offers. */
export interface Banner {
  readonly text: string;
  readonly actions: readonly ('load-latest' | 'keep-mine' | 'save-mine' | 'retry')[];
}

/** The banner the state calls for, if any. */
export function bannerOf(state: EditorState, botName: string): Banner | undefined {
  if (state.deleted) {
    return undefined;
  }
  if (state.conflict) {
    return {
      text: 'This page changed somewhere else before your edit was saved.',
      actions: ['load-latest', 'save-mine'],
    };
  }
  if (state.newer !== undefined) {
    return {
      text: `${botName} or another device changed this page while you were editing.`,
      actions: ['load-latest', 'keep-mine'],
    };
  }
  if (state.error !== undefined) {
    return { text: `Couldn't save: ${state.error}`, actions: ['retry'] };
  }
  return undefined;
}

/** The label of each choice, as the person reads it. */
export const ACTION_LABELS = {
  'load-latest': 'Load latest',
  'keep-mine': 'Keep mine',
  'save-mine': 'Save mine over it',
  retry: 'Try again',
} as const;
