import { act, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CodeToken } from './colouring.ts';
import { CodeBlock } from './CodeBlock.tsx';
import { MAX_WAIT_MS, SETTLE_MS, useHighlight, type Highlight } from './use-highlight.ts';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const lines = (count: number) =>
  Array.from({ length: count }, (_, i) => `line ${String(i + 1)}`).join('\n');

describe('CodeBlock', () => {
  it('cuts a long finished block, but never the block the caret follows', () => {
    const { rerender } = render(<CodeBlock language="" text={lines(25)} caretFollows />);
    expect(screen.queryByRole('button', { name: /Show all/ })).toBeNull();

    rerender(<CodeBlock language="" text={lines(25)} caretFollows={false} />);
    const toggle = screen.getByRole('button', { name: 'Show all 25 lines' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(toggle);
    expect(screen.getByRole('button', { name: 'Show less' }).getAttribute('aria-expanded')).toBe(
      'true',
    );
  });

  it.each([
    [20, false],
    [21, true],
  ])('a block of %i lines is cut: %s', (count, cut) => {
    render(<CodeBlock language="txt" text={lines(count)} caretFollows={false} />);
    expect(screen.queryByRole('button', { name: `Show all ${String(count)} lines` }) !== null).toBe(
      cut,
    );
  });

  it('captions a diff with its counts and colours whole lines', () => {
    const { container } = render(
      <CodeBlock
        language="patch"
        text={'--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n+more'}
        caretFollows={false}
      />,
    );
    expect(container.querySelector('figcaption')?.textContent).toBe('Diff+2 \u22121Copy');
    expect(
      Array.from(container.querySelectorAll('.korvi-code-line'), (line) => line.className),
    ).toEqual([
      'korvi-code-line korvi-diff-header',
      'korvi-code-line korvi-diff-header',
      'korvi-code-line korvi-diff-hunk',
      'korvi-code-line korvi-diff-removed',
      'korvi-code-line korvi-diff-added',
      'korvi-code-line korvi-diff-added',
    ]);
  });

  it('copies the code as plain text and says so for 1600 ms', async () => {
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    render(<CodeBlock language="sql" text="select 1;" caretFollows={false} />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy code' }));
      await Promise.resolve();
    });
    expect(writeText).toHaveBeenCalledWith('select 1;');
    expect(screen.getByRole('button', { name: 'Copied' }).textContent).toBe('Copied');
    act(() => {
      vi.advanceTimersByTime(1599);
    });
    expect(screen.queryByRole('button', { name: 'Copied' })).not.toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.getByRole('button', { name: 'Copy code' }).textContent).toBe('Copy');
  });
});

describe('useHighlight', () => {
  const token = (text: string): CodeToken => ({ text, offset: 0, light: '#1', dark: '#2' });

  /** A highlighter whose answers the test releases one by one. */
  function controlled() {
    const calls: { text: string; resolve: (lines: CodeToken[][]) => void; reject: () => void }[] =
      [];
    const highlight: Highlight = (text) =>
      new Promise((resolve, reject) => {
        calls.push({
          text,
          resolve,
          reject: () => {
            reject(new Error('grammar failed'));
          },
        });
      });
    return { calls, highlight };
  }

  it('waits for the text to settle, and for long growth no more than the longest wait', () => {
    const { calls, highlight } = controlled();
    const { rerender } = renderHook(({ text }) => useHighlight(text, 'sql', highlight), {
      initialProps: { text: 's' },
    });
    act(() => {
      vi.advanceTimersByTime(SETTLE_MS - 1);
    });
    expect(calls).toEqual([]);
    // Growing every 100 ms keeps postponing, up to the longest wait.
    for (let step = 1; step * 100 < MAX_WAIT_MS; step += 1) {
      rerender({ text: `s${'e'.repeat(step)}` });
      act(() => {
        vi.advanceTimersByTime(100);
      });
    }
    act(() => {
      vi.advanceTimersByTime(100);
    });
    expect(calls.map((call) => call.text)).toHaveLength(1);
  });

  it('drops a result for an older text and keeps the one for the current text', async () => {
    const { calls, highlight } = controlled();
    const { result, rerender } = renderHook(({ text }) => useHighlight(text, 'sql', highlight), {
      initialProps: { text: 'sel' },
    });
    act(() => {
      vi.advanceTimersByTime(SETTLE_MS);
    });
    rerender({ text: 'select' });
    await act(async () => {
      calls[0]?.resolve([[token('sel')]]);
      await Promise.resolve();
    });
    expect(result.current).toBeUndefined();
    act(() => {
      vi.advanceTimersByTime(SETTLE_MS);
    });
    await act(async () => {
      calls[1]?.resolve([[token('select')]]);
      await Promise.resolve();
    });
    expect(result.current).toEqual({ text: 'select', lines: [[token('select')]] });
  });

  it('leaves the block uncoloured when colouring fails, and never colours unknown words', async () => {
    const { calls, highlight } = controlled();
    const { result } = renderHook(() => useHighlight('select', 'sql', highlight));
    act(() => {
      vi.advanceTimersByTime(SETTLE_MS);
    });
    await act(async () => {
      calls[0]?.reject();
      await Promise.resolve();
    });
    expect(result.current).toBeUndefined();

    const other = controlled();
    renderHook(() => useHighlight('x', undefined, other.highlight));
    act(() => {
      vi.advanceTimersByTime(MAX_WAIT_MS);
    });
    expect(other.calls).toEqual([]);
  });
});
