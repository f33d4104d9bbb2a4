import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { emptyCode, type CodeCells } from './code-entry.ts';
import { CodeField } from './CodeField.tsx';

function Harness({ onComplete }: { onComplete: (code: string) => void }) {
  const [cells, setCells] = useState<CodeCells>(emptyCode);
  return <CodeField cells={cells} onCellsChange={setCells} onComplete={onComplete} />;
}

const box = (n: number): HTMLInputElement => screen.getByLabelText(`Character ${n} of 8`);
const values = (): string => Array.from({ length: 8 }, (_, i) => box(i + 1).value || '_').join('');

function paste(target: HTMLElement, text: string): void {
  fireEvent.paste(target, { clipboardData: { getData: () => text } });
}

describe('CodeField', () => {
  it('offers one-time-code completion on the first box only and groups the boxes in fours', () => {
    render(<Harness onComplete={vi.fn()} />);
    expect(box(1).autocomplete).toBe('one-time-code');
    expect(box(2).autocomplete).toBe('off');
    expect(screen.getByRole('group', { name: 'Code' }).textContent).toContain('–');
  });

  it('fills every box from a lower-case code with a dash pasted into the first, and completes', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    paste(box(1), 'ab3d-9xy2');
    expect(values()).toBe('AB3D9XY2');
    expect(onComplete).toHaveBeenCalledExactlyOnceWith('AB3D9XY2');
    expect(document.activeElement).toBe(box(8));
  });

  it('writes a paste from the focused box onward and stops at the last box', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    paste(box(6), 'qrstuv');
    expect(values()).toBe('_____QRS');
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('moves on as characters are typed and completes on the eighth', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    for (const [index, char] of Array.from('k7m2p9q4').entries()) {
      fireEvent.change(box(index + 1), { target: { value: char } });
      expect(document.activeElement).toBe(box(Math.min(index + 2, 8)));
    }
    expect(values()).toBe('K7M2P9Q4');
    expect(onComplete).toHaveBeenCalledExactlyOnceWith('K7M2P9Q4');
  });

  it('ignores characters that cannot be in a code', () => {
    render(<Harness onComplete={vi.fn()} />);
    fireEvent.change(box(1), { target: { value: '-' } });
    expect(values()).toBe('________');
  });

  it('Backspace clears the focused box, or steps back and clears the one before', () => {
    render(<Harness onComplete={vi.fn()} />);
    paste(box(1), 'ABC');
    expect(document.activeElement).toBe(box(4));
    fireEvent.keyDown(box(4), { key: 'Backspace' });
    expect(values()).toBe('AB______');
    expect(document.activeElement).toBe(box(3));
    fireEvent.keyDown(box(2), { key: 'Backspace' });
    expect(values()).toBe('A_______');
    expect(document.activeElement).toBe(box(2));
  });

  it('arrow keys move focus without changing anything', () => {
    render(<Harness onComplete={vi.fn()} />);
    paste(box(1), 'ABCD');
    fireEvent.keyDown(box(5), { key: 'ArrowLeft' });
    expect(document.activeElement).toBe(box(4));
    fireEvent.keyDown(box(4), { key: 'ArrowRight' });
    expect(document.activeElement).toBe(box(5));
    expect(values()).toBe('ABCD____');
  });
});
