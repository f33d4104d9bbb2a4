// The page as raw Markdown in a monospace box, with a live preview beside it on wide windows.
import { useDeferredValue, useMemo } from 'react';
import { parseBlocks } from '../conversations/content/index.ts';
import { ReplyBlocks } from '../conversations/view/ReplyBlocks.tsx';

/** Props of {@link MarkdownEditor}. */
export interface MarkdownEditorProps {
  readonly content: string;
  readonly onChange: (content: string) => void;
}

const PLACEHOLDER = '# A heading\n- [ ] A task\n- A point';

/** The raw Markdown editor ("Markdown" mode). */
export function MarkdownEditor({ content, onChange }: MarkdownEditorProps) {
  // The preview may trail the box on a long page; typing never waits for it.
  const previewed = useDeferredValue(content);
  const blocks = useMemo(() => parseBlocks(previewed), [previewed]);
  return (
    <div className="korvi-page-markdown">
      <textarea
        className="korvi-page-source"
        aria-label="Markdown"
        placeholder={PLACEHOLDER}
        spellCheck={false}
        value={content}
        // The person just asked for this mode to write in it.
        autoFocus
        onChange={(event) => {
          onChange(event.target.value);
        }}
      />
      <div className="korvi-page-preview" aria-label="Preview">
        {blocks.length === 0 ? (
          <p className="korvi-page-muted">This page is empty.</p>
        ) : (
          <div className="korvi-reply">
            <ReplyBlocks blocks={blocks} />
          </div>
        )}
      </div>
    </div>
  );
}
