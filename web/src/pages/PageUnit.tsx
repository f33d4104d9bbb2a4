// One unit of the line editor as it reads: drawn like a reply, a task with its own checkbox, a
// blank line as a small gap. Clicking it, or Enter on it, starts editing it.
import type { KeyboardEvent, MouseEvent } from 'react';
import { memo, useMemo } from 'react';
import { parseBlocks, parseInline } from '../conversations/content/index.ts';
import { ReplyBlocks } from '../conversations/view/ReplyBlocks.tsx';
import { ReplyInline } from '../conversations/view/ReplyInline.tsx';
import { taskOf, type UnitKind } from './units.ts';

/** Props of {@link PageUnit}. */
export interface PageUnitProps {
  // Kind and text rather than the unit itself: units are cut again on every keystroke, and only
  // the one whose text changed should draw again.
  readonly kind: UnitKind;
  readonly text: string;
  readonly index: number;
  readonly onEdit: (index: number) => void;
  readonly onToggle: (index: number) => void;
  readonly editable: boolean;
}

// Links and buttons inside a unit do their own thing; only the rest of it starts editing.
const fromControl = (event: MouseEvent): boolean =>
  event.target instanceof Element && event.target.closest('a, button, input') !== null;

/** A unit of the page as it reads. */
export const PageUnit = memo(function PageUnit({
  kind,
  text,
  index,
  onEdit,
  onToggle,
  editable,
}: PageUnitProps) {
  const task = kind === 'line' ? taskOf(text) : undefined;
  const blocks = useMemo(
    () => (task === undefined && text.trim() !== '' ? parseBlocks(text) : []),
    [task, text],
  );
  const runs = useMemo(() => (task === undefined ? [] : parseInline(task.text)), [task]);
  const edit = (): void => {
    if (editable) {
      onEdit(index);
    }
  };
  const onKeyDown = (event: KeyboardEvent): void => {
    if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      edit();
    }
  };
  const reading =
    task !== undefined ? (
      task.text.trim() === '' ? (
        <span className="korvi-page-task-empty">To-do</span>
      ) : (
        <span className="korvi-page-task-text">
          <ReplyInline runs={runs} />
        </span>
      )
    ) : blocks.length === 0 ? null : (
      <div className="korvi-reply">
        <ReplyBlocks blocks={blocks} />
      </div>
    );
  const done = task?.done === true;
  return (
    <div
      className={`korvi-page-unit${task === undefined ? '' : ' korvi-page-task'}${done ? ' korvi-page-task-done' : ''}`}
      data-unit={index}
    >
      {task !== undefined && (
        <input
          type="checkbox"
          checked={done}
          disabled={!editable}
          aria-label={done ? 'Mark not done' : 'Mark done'}
          onChange={() => {
            onToggle(index);
          }}
        />
      )}
      <div
        className={reading === null ? 'korvi-page-read korvi-page-gap' : 'korvi-page-read'}
        role={editable ? 'button' : undefined}
        tabIndex={editable ? 0 : undefined}
        aria-label={reading === null && editable ? 'Empty line' : undefined}
        onClick={(event) => {
          if (!fromControl(event)) {
            edit();
          }
        }}
        onKeyDown={onKeyDown}
      >
        {reading}
      </div>
    </div>
  );
});
