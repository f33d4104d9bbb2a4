import {
  Fragment,
  useId,
  useRef,
  type ClipboardEvent,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { CODE_LENGTH } from '../rules.ts';
import { backspace, enterText, filledCode, type CodeCells, type CodeEdit } from './code-entry.ts';
import './code-field.css';

/** Props of {@link CodeField}. */
export interface CodeFieldProps {
  readonly cells: CodeCells;
  readonly onCellsChange: (cells: CodeCells) => void;
  /** Called with the code when an edit fills the last empty box. */
  readonly onComplete?: (code: string) => void;
  readonly hint?: ReactNode;
  /** What the boxes are for; "Code" unless the place needs more words. */
  readonly legend?: string;
  readonly disabled?: boolean;
  readonly autoFocus?: boolean;
}

// The half after which the dash sits.
const GROUP = CODE_LENGTH / 2;

// What the person typed into a box that already held `old`: the input's value minus the old
// character, whichever side of the caret it was on.
function typedText(value: string, old: string): string {
  if (old === '' || value.length <= old.length) {
    return value;
  }
  if (value.startsWith(old)) {
    return value.slice(old.length);
  }
  return value.endsWith(old) ? value.slice(0, -old.length) : value;
}

/**
 * Eight one-character boxes in two groups of four, for codes sent by email. Typing or pasting
 * anywhere fills boxes from there on; Backspace and the arrow keys move between boxes.
 */
export function CodeField({
  cells,
  onCellsChange,
  onComplete,
  hint,
  legend = 'Code',
  disabled = false,
  autoFocus = false,
}: CodeFieldProps) {
  const hintId = useId();
  const boxes = useRef<(HTMLInputElement | null)[]>([]);

  const focusBox = (index: number): void => {
    const box = boxes.current[index];
    box?.focus();
    box?.select();
  };

  const apply = (edit: CodeEdit, wrote: boolean): void => {
    onCellsChange(edit.cells);
    focusBox(edit.focus);
    const code = filledCode(edit.cells);
    if (wrote && code !== undefined && edit.cells !== cells) {
      onComplete?.(code);
    }
  };

  const onInput = (index: number, value: string): void => {
    const old = cells[index] ?? '';
    if (value === '') {
      const next = [...cells];
      next[index] = '';
      apply({ cells: next, focus: index }, false);
      return;
    }
    apply(enterText(cells, index, typedText(value, old)), true);
  };

  const onPaste = (index: number, event: ClipboardEvent<HTMLInputElement>): void => {
    event.preventDefault();
    apply(enterText(cells, index, event.clipboardData.getData('text')), true);
  };

  const onKeyDown = (index: number, event: KeyboardEvent<HTMLInputElement>): void => {
    if (event.key === 'Backspace') {
      event.preventDefault();
      apply(backspace(cells, index), false);
    } else if (event.key === 'ArrowLeft' && index > 0) {
      event.preventDefault();
      focusBox(index - 1);
    } else if (event.key === 'ArrowRight' && index < CODE_LENGTH - 1) {
      event.preventDefault();
      focusBox(index + 1);
    }
  };

  return (
    <fieldset
      className="korvi-code"
      disabled={disabled}
      aria-describedby={hint === undefined ? undefined : hintId}
    >
      <legend className="korvi-code-legend">{legend}</legend>
      <div className="korvi-code-boxes">
        {cells.map((cell, index) => (
          <Fragment key={index}>
            {index === GROUP && (
              <span className="korvi-code-dash" aria-hidden="true">
                –
              </span>
            )}
            <input
              ref={(element) => {
                boxes.current[index] = element;
              }}
              className="korvi-code-box"
              value={cell}
              aria-label={`Character ${index + 1} of ${CODE_LENGTH}`}
              autoComplete={index === 0 ? 'one-time-code' : 'off'}
              autoCapitalize="characters"
              spellCheck={false}
              inputMode="text"
              // The first box takes the whole code when the system fills it in.
              autoFocus={autoFocus && index === 0}
              onFocus={(event) => {
                event.currentTarget.select();
              }}
              onChange={(event) => {
                onInput(index, event.currentTarget.value);
              }}
              onPaste={(event) => {
                onPaste(index, event);
              }}
              onKeyDown={(event) => {
                onKeyDown(index, event);
              }}
            />
          </Fragment>
        ))}
      </div>
      {hint !== undefined && (
        <p id={hintId} className="korvi-field-hint">
          {hint}
        </p>
      )}
    </fieldset>
  );
}
