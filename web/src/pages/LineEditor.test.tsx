import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { LineEditor } from './LineEditor.tsx';

// The editor over a page held in state, as the open page holds it; `seen` gets every content.
function Page({ start, seen }: { readonly start: string; readonly seen: string[] }) {
  const [content, setContent] = useState(start);
  return (
    <LineEditor
      content={content}
      botName="Nova"
      editable
      onChange={(next) => {
        seen.push(next);
        setContent(next);
      }}
    />
  );
}

function open(start: string, line: string) {
  const seen: string[] = [];
  render(<Page start={start} seen={seen} />);
  fireEvent.click(screen.getByText(line));
  const box = screen.getByRole<HTMLTextAreaElement>('textbox');
  return { seen, box };
}

const caretAt = (box: HTMLTextAreaElement, at: number) => {
  box.setSelectionRange(at, at);
};

describe('the line editor', () => {
  it.each([
    ['at the start', 0, '\nmiddle line', 1, 0],
    ['in the middle', 6, 'middle\n line', 1, 0],
    ['at the end', 11, 'middle line\n', 1, 0],
  ])('Enter %s splits the line and edits the new one', (_what, at, middle, index, caret) => {
    const { seen, box } = open('first\nmiddle line\nlast', 'middle line');
    caretAt(box, at);
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(seen.at(-1)).toBe(`first\n${middle}\nlast`);
    const next = screen.getByRole<HTMLTextAreaElement>('textbox', {
      name: `Line ${String(index + 2)}`,
    });
    expect(document.activeElement).toBe(next);
    expect(next.selectionStart).toBe(caret);
  });

  it('continues a numbered list and puts the caret after the new number', () => {
    const { seen, box } = open('1. a\n2. b\n3. Ship', 'Ship');
    caretAt(box, box.value.length);
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(seen.at(-1)).toBe('1. a\n2. b\n3. Ship\n4. ');
    expect(screen.getByRole<HTMLTextAreaElement>('textbox').selectionStart).toBe(3);
  });

  it('Backspace in an empty line deletes it and edits the one before; arrows move between lines', () => {
    const { seen, box } = open('one\n\nthree', 'three');
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    caretAt(box, 0);
    fireEvent.keyDown(box, { key: 'ArrowUp' });
    const empty = screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Line 2' });
    fireEvent.keyDown(empty, { key: 'Backspace' });
    expect(seen.at(-1)).toBe('one\nthree');
    const first = screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Line 1' });
    expect(first.selectionStart).toBe(3);
    fireEvent.keyDown(first, { key: 'ArrowDown' });
    expect(
      screen.getByRole<HTMLTextAreaElement>('textbox', { name: 'Line 2' }).selectionStart,
    ).toBe(0);
  });

  it('ticks a task from its checkbox and shows an empty task as a to-do', () => {
    const seen: string[] = [];
    render(<Page start={'- [ ] Draft\n- [x]'} seen={seen} />);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Mark done' }));
    expect(seen.at(-1)).toBe('- [x] Draft\n- [x]');
    expect(screen.getByText('To-do')).toBeTruthy();
  });

  it('offers to write on an empty page and adds a line after the last one', () => {
    const seen: string[] = [];
    render(<Page start="" seen={seen} />);
    fireEvent.click(
      screen.getByRole('button', {
        name: 'This page is empty. Click here to write, or ask Nova to fill it in.',
      }),
    );
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'Hello' } });
    fireEvent.blur(screen.getByRole('textbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Add a line' }));
    expect(seen.at(-1)).toBe('Hello\n');
    expect(screen.getByRole('textbox', { name: 'Line 2' })).toBeTruthy();
  });
});
