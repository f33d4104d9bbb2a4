// A Word document drawn as a page: headings in four sizes, numbered and bulleted items, tables.
import type { DocBlock } from '../readers/docx.ts';
import { listMarkers } from '../preview-rules.ts';

const HEADINGS = ['h1', 'h2', 'h3', 'h4'] as const;

function Block({
  block,
  marker,
}: {
  readonly block: DocBlock;
  readonly marker: string | undefined;
}) {
  switch (block.type) {
    case 'heading': {
      const Tag = HEADINGS[block.level - 1] ?? 'h4';
      return <Tag className="korvi-file-preview-doc-heading">{block.text}</Tag>;
    }
    case 'paragraph':
      return <p className="korvi-file-preview-doc-text">{block.text}</p>;
    case 'item':
      return (
        <p className="korvi-file-preview-doc-item" data-depth={Math.min(block.depth, 8)}>
          <span className="korvi-file-preview-doc-marker" aria-hidden="true">
            {marker}
          </span>
          <span className="korvi-file-preview-doc-text">{block.text}</span>
        </p>
      );
    case 'table':
      return (
        <table className="korvi-file-preview-doc-table">
          <tbody>
            {block.rows.map((row, r) => (
              <tr key={r}>
                {row.map((cell, c) => {
                  const Cell = r === 0 ? 'th' : 'td';
                  return (
                    <Cell key={c} className="korvi-file-preview-doc-text">
                      {cell}
                    </Cell>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      );
  }
}

/** The blocks of a Word document on a page-like sheet. */
export function DocView({ blocks }: { readonly blocks: readonly DocBlock[] }) {
  if (blocks.length === 0) {
    return <p className="korvi-file-preview-note">This document has no text.</p>;
  }
  const markers = listMarkers(blocks);
  return (
    <article className="korvi-file-preview-sheet korvi-file-preview-doc">
      {blocks.map((block, index) => (
        <Block key={index} block={block} marker={markers[index]} />
      ))}
    </article>
  );
}
