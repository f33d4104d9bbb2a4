// Markdown drawn like a reply, code as a coloured code block, and plain text as it is.
import { useMemo } from 'react';
import { ContentParser } from '../../conversations/content/index.ts';
import { ReplyBlocks } from '../../conversations/view/ReplyBlocks.tsx';
import { CodeBlock } from '../../conversations/view/rich/CodeBlock.tsx';
import { codeLanguage } from '../preview-rules.ts';

/** A Markdown file on a page-like sheet, drawn by the reply renderer. */
export function MarkdownView({ text }: { readonly text: string }) {
  const blocks = useMemo(() => new ContentParser().update(text).blocks(), [text]);
  return (
    <article className="korvi-file-preview-sheet korvi-reply korvi-reply-wide">
      <ReplyBlocks blocks={blocks} />
    </article>
  );
}

/** A code file as one code block coloured by its extension's language. */
export function CodeView({ text, name }: { readonly text: string; readonly name: string }) {
  return (
    <div className="korvi-file-preview-code korvi-reply korvi-reply-wide">
      {/* A file shown on its own is never cut short, as the last block of a growing reply isn't. */}
      <CodeBlock language={codeLanguage(name)} text={text} caretFollows />
    </div>
  );
}

/** Plain text, preformatted and wrapped. */
export function TextView({ text }: { readonly text: string }) {
  return <pre className="korvi-file-preview-text">{text}</pre>;
}
