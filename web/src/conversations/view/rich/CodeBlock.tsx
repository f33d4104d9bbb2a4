// A code block of a reply: caption, copy, colouring and the cut of long blocks.
import { useId, useMemo, useState } from 'react';
import { codeCaption, fenceWord } from '../code-caption.ts';
import { CodeLines, DiffLines } from './CodeLines.tsx';
import { COLLAPSED_HEIGHT_PX, isCollapsible, lineCount } from './collapse.ts';
import { reuseColouring } from './colouring.ts';
import { CopyButton } from './CopyButton.tsx';
import { diffCounts, diffCountsLabel, isDiffLanguage } from './diff-lines.ts';
import { grammarFor } from './languages.ts';
import { useHighlight } from './use-highlight.ts';
import './rich.css';

/** Props of {@link CodeBlock}. */
export interface CodeBlockProps {
  readonly language: string;
  readonly text: string;
  /** The streaming caret follows this block: it is still growing and is never cut. */
  readonly caretFollows: boolean;
}

function ColouredCode({ language, text }: { readonly language: string; readonly text: string }) {
  const grammar = grammarFor(language);
  const colouring = useHighlight(text, grammar);
  const lines = useMemo(() => reuseColouring(colouring, text), [colouring, text]);
  return <CodeLines lines={lines} />;
}

/** A captioned, copyable and, when long, collapsible block of code. */
export function CodeBlock({ language, text, caretFollows }: CodeBlockProps) {
  const word = fenceWord(language);
  const diff = isDiffLanguage(word);
  const lines = lineCount(text);
  const collapsible = isCollapsible(lines, caretFollows);
  const [expanded, setExpanded] = useState(false);
  const cut = collapsible && !expanded;
  const bodyId = useId();
  return (
    <figure className="korvi-reply-code korvi-rich-code" data-language={word}>
      <figcaption className="korvi-rich-caption">
        <span className="korvi-rich-caption-title">{codeCaption(language)}</span>
        {diff && (
          <span className="korvi-rich-diff-counts">{diffCountsLabel(diffCounts(text))}</span>
        )}
        <span className="korvi-rich-caption-actions">
          <CopyButton text={() => text} label="Copy code" />
        </span>
      </figcaption>
      <div
        id={bodyId}
        className={cut ? 'korvi-rich-code-body korvi-rich-cut' : 'korvi-rich-code-body'}
        style={cut ? { maxHeight: COLLAPSED_HEIGHT_PX } : undefined}
      >
        <pre>
          <code>
            {diff ? <DiffLines text={text} /> : <ColouredCode language={language} text={text} />}
          </code>
        </pre>
      </div>
      {collapsible && (
        <button
          type="button"
          className="korvi-rich-button korvi-rich-expand"
          aria-expanded={expanded}
          aria-controls={bodyId}
          onClick={() => {
            setExpanded(!expanded);
          }}
        >
          {expanded ? 'Show less' : `Show all ${String(lines)} lines`}
        </button>
      )}
    </figure>
  );
}
