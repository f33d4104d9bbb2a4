// The page as it reads, edited one unit at a time in a plain text box that takes the unit's
// place. Only the unit being edited is a text box, so a long page costs its drawing once and each
// keystroke costs one small box.
import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent, ReactNode } from 'react';
import { PageUnit } from './PageUnit.tsx';
import {
  cutUnits,
  joinUnits,
  removeUnit,
  replaceUnit,
  splitLine,
  toggleTask,
  type Unit,
} from './units.ts';

/** Props of {@link LineEditor}. */
export interface LineEditorProps {
  readonly content: string;
  readonly onChange: (content: string) => void;
  readonly botName: string;
  /** False for a deleted page: it is only read. */
  readonly editable: boolean;
}

interface Editing {
  readonly index: number;
  /** Where the caret goes when the box opens; -1 is the end. */
  readonly caret: number;
  /** Changes with every move, so moving to the same unit again still places the caret. */
  readonly move: number;
}

const BLANK: Unit = { kind: 'line', text: '' };

// A box as tall as its text, so it reads like the line it replaced.
function fit(box: HTMLTextAreaElement): void {
  box.style.height = 'auto';
  box.style.height = `${String(box.scrollHeight)}px`;
}

/** Units drawn together; a keystroke draws again only the group holding the line it changed. */
const CHUNK = 64;

interface Chunk {
  readonly start: number;
  readonly units: readonly Unit[];
}

function chunksOf(units: readonly Unit[]): Chunk[] {
  const chunks: Chunk[] = [];
  for (let start = 0; start < units.length; start += CHUNK) {
    chunks.push({ start, units: units.slice(start, start + CHUNK) });
  }
  return chunks;
}

interface UnitChunkProps {
  readonly units: readonly Unit[];
  readonly start: number;
  /** The unit of this group being edited, or -1. */
  readonly editingIndex: number;
  readonly renderEditing: (unit: Unit, index: number) => ReactNode;
  readonly onEdit: (index: number) => void;
  readonly onToggle: (index: number) => void;
  readonly editable: boolean;
}

// Units are cut afresh on every change, so groups compare by their texts, not by identity; the box
// of the unit being edited is drawn anew with its group.
function sameChunk(before: UnitChunkProps, after: UnitChunkProps): boolean {
  return (
    before.start === after.start &&
    before.editingIndex === -1 &&
    after.editingIndex === -1 &&
    before.editable === after.editable &&
    before.onEdit === after.onEdit &&
    before.onToggle === after.onToggle &&
    before.units.length === after.units.length &&
    before.units.every((unit, i) => {
      const other = after.units[i];
      return unit.text === other?.text && unit.kind === other.kind;
    })
  );
}

const UnitChunk = memo(function UnitChunk({
  units,
  start,
  editingIndex,
  renderEditing,
  onEdit,
  onToggle,
  editable,
}: UnitChunkProps) {
  return units.map((unit, offset) => {
    const index = start + offset;
    return index === editingIndex ? (
      renderEditing(unit, index)
    ) : (
      <PageUnit
        key={index}
        kind={unit.kind}
        text={unit.text}
        index={index}
        onEdit={onEdit}
        onToggle={onToggle}
        editable={editable}
      />
    );
  });
}, sameChunk);

/** The default editor of a page: click any line to edit it. */
export function LineEditor({ content, onChange, botName, editable }: LineEditorProps) {
  const units = useMemo(() => cutUnits(content), [content]);
  const [editing, setEditing] = useState<Editing | undefined>(undefined);
  const box = useRef<HTMLTextAreaElement>(null);
  const moves = useRef(0);

  const editAt = useCallback((index: number, caret = -1): void => {
    moves.current += 1;
    setEditing({ index, caret, move: moves.current });
  }, []);
  const edit = useCallback(
    (index: number) => {
      editAt(index);
    },
    [editAt],
  );
  // The drawn units keep one toggle for the whole page, reading the newest units when called.
  const latest = useRef({ units, onChange });
  useLayoutEffect(() => {
    latest.current = { units, onChange };
  });
  const toggle = useCallback((index: number) => {
    const { units: now, onChange: change } = latest.current;
    const unit = now[index];
    if (unit !== undefined) {
      change(replaceUnit(now, index, toggleTask(unit.text)));
    }
  }, []);

  // The caret is placed once per move, after the box is drawn with its text.
  const placed = useRef(0);
  useLayoutEffect(() => {
    const element = box.current;
    if (editing === undefined || element === null) {
      return;
    }
    fit(element);
    if (placed.current !== editing.move) {
      placed.current = editing.move;
      element.focus();
      const at = editing.caret < 0 ? element.value.length : editing.caret;
      element.setSelectionRange(at, at);
    }
  });

  // With no units an empty page is edited as one blank line.
  const shown = units.length === 0 && editing !== undefined ? [BLANK] : units;
  const current = editing === undefined ? undefined : shown[editing.index];

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>): void => {
    if (editing === undefined || current === undefined) {
      return;
    }
    const element = event.currentTarget;
    const { index } = editing;
    const atStart = element.selectionStart === 0 && element.selectionEnd === 0;
    const atEnd =
      element.selectionStart === element.value.length &&
      element.selectionEnd === element.value.length;
    if (event.key === 'Escape') {
      event.preventDefault();
      setEditing(undefined);
    } else if (
      event.key === 'Enter' &&
      !event.shiftKey &&
      current.kind === 'line' &&
      !element.value.includes('\n')
    ) {
      event.preventDefault();
      const split = splitLine(element.value, element.selectionStart);
      onChange(replaceUnit(shown, index, `${split.before}\n${split.after}`));
      editAt(index + 1, split.caret);
    } else if (event.key === 'Backspace' && element.value === '' && shown.length > 1) {
      event.preventDefault();
      onChange(removeUnit(shown, index));
      editAt(Math.max(0, index - 1));
    } else if (event.key === 'ArrowUp' && atStart && index > 0) {
      event.preventDefault();
      editAt(index - 1);
    } else if (event.key === 'ArrowDown' && atEnd && index < shown.length - 1) {
      event.preventDefault();
      editAt(index + 1, 0);
    }
  };

  const addLine = (): void => {
    const last = units[units.length - 1];
    if (last?.kind === 'line' && last.text.trim() === '') {
      editAt(units.length - 1);
      return;
    }
    onChange(units.length === 0 ? '' : `${joinUnits(units)}\n`);
    editAt(units.length === 0 ? 0 : units.length);
  };

  return (
    <div className="korvi-page-lines">
      {shown.length === 0 ? (
        <button
          type="button"
          className="korvi-page-empty"
          disabled={!editable}
          onClick={() => {
            editAt(0);
          }}
        >
          {`This page is empty. Click here to write, or ask ${botName} to fill it in.`}
        </button>
      ) : (
        chunksOf(shown).map((chunk) => (
          <UnitChunk
            key={chunk.start}
            units={chunk.units}
            start={chunk.start}
            editingIndex={
              editing !== undefined &&
              editing.index >= chunk.start &&
              editing.index < chunk.start + chunk.units.length
                ? editing.index
                : -1
            }
            renderEditing={(unit, index) => (
              <textarea
                key={index}
                ref={box}
                className="korvi-page-box"
                aria-label={`Line ${String(index + 1)}`}
                spellCheck
                rows={1}
                value={unit.text}
                onChange={(event) => {
                  onChange(replaceUnit(shown, index, event.target.value));
                }}
                onKeyDown={onKeyDown}
                onBlur={() => {
                  setEditing((now) => (now?.index === index ? undefined : now));
                }}
              />
            )}
            onEdit={edit}
            onToggle={toggle}
            editable={editable}
          />
        ))
      )}
      {editable && shown.length > 0 && (
        <button
          type="button"
          className="korvi-page-add"
          aria-label="Add a line"
          onClick={addLine}
        />
      )}
    </div>
  );
}
