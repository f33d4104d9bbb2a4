import { useEffect, useRef, useState } from 'react';
import type { CodeToken, Colouring } from './colouring.ts';
import type { Grammar } from './languages.ts';

/** Quiet time after the last change of a block before it is coloured again. */
export const SETTLE_MS = 150;

/** Longest wait for a colouring while a block keeps growing. */
export const MAX_WAIT_MS = 700;

/** The function that colours a block; the real one loads the highlighter on first use. */
export type Highlight = (text: string, grammar: Grammar) => Promise<CodeToken[][]>;

const loadHighlighter: Highlight = async (text, grammar) => {
  const module = await import('./highlighter.ts');
  return module.highlightCode(text, grammar);
};

/**
 * The latest colouring of a block, made off the rendering path: it runs once the text has stood
 * still for a moment (or after a longer wait while it keeps growing), and a result is dropped
 * when the text has changed since it was asked for. A failure leaves the block uncoloured.
 */
export function useHighlight(
  text: string,
  grammar: Grammar | undefined,
  highlight: Highlight = loadHighlighter,
): Colouring | undefined {
  const [colouring, setColouring] = useState<Colouring>();
  const latest = useRef({ text, grammar });
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const waitingSince = useRef<number>(undefined);

  useEffect(() => {
    latest.current = { text, grammar };
    if (grammar === undefined) {
      return;
    }
    const now = Date.now();
    waitingSince.current ??= now;
    const wait = Math.max(0, Math.min(SETTLE_MS, waitingSince.current + MAX_WAIT_MS - now));
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      waitingSince.current = undefined;
      const current = () => latest.current.text === text && latest.current.grammar === grammar;
      highlight(text, grammar).then(
        (lines) => {
          if (current()) {
            setColouring({ text, lines });
          }
        },
        () => {
          if (current()) {
            setColouring(undefined);
          }
        },
      );
    }, wait);
  }, [text, grammar, highlight]);

  useEffect(
    () => () => {
      clearTimeout(timer.current);
      // Results that arrive after the block is gone are dropped.
      latest.current = { text: '', grammar: undefined };
    },
    [],
  );

  return grammar === undefined ? undefined : colouring;
}
