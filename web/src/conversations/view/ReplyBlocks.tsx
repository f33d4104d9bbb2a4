// Parsed reply blocks drawn as React elements; nothing from a reply is ever inserted as HTML.
import { Fragment } from 'react';
import { FailSafe } from '../../ui/FailSafe.tsx';
import {
  plainText,
  type Block,
  type CalloutKind,
  type InlineRun,
  type ListItem,
} from '../content/index.ts';
import { ChartBlock } from './charts/ChartBlock.tsx';
import { fenceWord } from './code-caption.ts';
import { ReplyInline } from './ReplyInline.tsx';
import { CodeBlock } from './rich/CodeBlock.tsx';
import { DiagramBlock } from './rich/DiagramBlock.tsx';
import { MathTex } from './rich/MathTex.tsx';

const CALLOUT_TITLES: Readonly<Record<CalloutKind, string>> = {
  note: 'Note',
  tip: 'Tip',
  important: 'Important',
  warning: 'Warning',
  caution: 'Caution',
};

function Lines({ lines }: { readonly lines: readonly InlineRun[][] }) {
  return lines.map((line, index) => (
    <Fragment key={index}>
      {index > 0 && <br />}
      <ReplyInline runs={line} />
    </Fragment>
  ));
}

function Item({ item, tasks }: { readonly item: ListItem; readonly tasks: boolean }) {
  const done = item.checked === true;
  return (
    <li className={done ? 'korvi-reply-task-done' : undefined}>
      {tasks && item.checked !== undefined && (
        <input
          type="checkbox"
          readOnly
          disabled
          checked={done}
          aria-label={done ? 'Done' : 'Not done'}
        />
      )}
      <ReplyInline runs={item.content} />
      {item.children.length > 0 && <ReplyBlocks blocks={item.children} />}
    </li>
  );
}

function List({ block }: { readonly block: Extract<Block, { type: 'list' }> }) {
  const tasks = block.items.some((item) => item.checked !== undefined);
  const items = block.items.map((item, index) => <Item key={index} item={item} tasks={tasks} />);
  const className = tasks ? 'korvi-reply-tasks' : undefined;
  return block.ordered ? (
    <ol start={block.start} className={className}>
      {items}
    </ol>
  ) : (
    <ul className={className}>{items}</ul>
  );
}

function Table({ block }: { readonly block: Extract<Block, { type: 'table' }> }) {
  const align = (column: number) => ({ textAlign: block.align[column] ?? 'left' });
  return (
    <div className="korvi-reply-table">
      <table>
        <thead>
          <tr>
            {block.header.map((cell, column) => (
              <th key={column} scope="col" style={align(column)}>
                <ReplyInline runs={cell} />
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {block.rows.map((row, index) => (
            <tr key={index}>
              {row.map((cell, column) => (
                <td key={column} style={align(column)}>
                  <ReplyInline runs={cell} />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function CodeLike({
  block,
  caretFollows,
}: {
  readonly block: Extract<Block, { type: 'code' }>;
  readonly caretFollows: boolean;
}) {
  const open = block.open === true;
  switch (fenceWord(block.language)) {
    case 'mermaid':
      return <DiagramBlock text={block.text} open={open} />;
    case 'chart':
      return <ChartBlock text={block.text} open={open} />;
    default:
      return <CodeBlock language={block.language} text={block.text} caretFollows={caretFollows} />;
  }
}

/** Props of {@link ReplyBlock}. */
export interface ReplyBlockProps {
  readonly block: Block;
  /** The streaming caret follows this block, which is therefore still growing. */
  readonly caretFollows?: boolean;
}

/** Draws one block. */
export function ReplyBlock({ block, caretFollows = false }: ReplyBlockProps) {
  switch (block.type) {
    case 'paragraph':
      return (
        <p>
          <Lines lines={block.lines} />
        </p>
      );
    case 'heading': {
      const Tag = `h${String(Math.min(Math.max(block.level, 1), 6))}` as 'h1';
      return (
        <Tag className={`korvi-reply-h${String(block.level)}`}>
          <ReplyInline runs={block.content} />
        </Tag>
      );
    }
    case 'list':
      return <List block={block} />;
    case 'quote':
      return (
        <blockquote>
          <Lines lines={block.lines} />
        </blockquote>
      );
    case 'callout':
      return (
        <aside className={`korvi-reply-callout korvi-reply-callout-${block.kind}`}>
          <strong className="korvi-reply-callout-title">{CALLOUT_TITLES[block.kind]}</strong>
          {block.lines.length > 0 && (
            <p>
              <Lines lines={block.lines} />
            </p>
          )}
        </aside>
      );
    case 'table':
      return <Table block={block} />;
    case 'code':
      return <CodeLike block={block} caretFollows={caretFollows} />;
    case 'math':
      return <MathTex tex={block.tex} display />;
    case 'rule':
      return <hr />;
    default:
      return null;
  }
}

/** Props of {@link ReplyBlocks}. */
export interface ReplyBlocksProps {
  readonly blocks: readonly Block[];
  /** The streaming caret follows the last block. */
  readonly caretAfterLast?: boolean;
}

/** What a block shows when drawing it failed: its text, as written. */
function BlockSource({ block }: { readonly block: Block }) {
  const text = block.type === 'math' ? block.tex : plainText([block]);
  return <pre className="korvi-reply-fallback">{text}</pre>;
}

/** A run of blocks, in order; a block that fails to draw shows its text and the others stay. */
export function ReplyBlocks({ blocks, caretAfterLast = false }: ReplyBlocksProps) {
  return blocks.map((block, index) => (
    <FailSafe key={index} resetKey={block} fallback={<BlockSource block={block} />}>
      <ReplyBlock block={block} caretFollows={caretAfterLast && index === blocks.length - 1} />
    </FailSafe>
  ));
}

/** Whether a reply needs the full width: it holds code or a table. */
export function isWide(blocks: readonly Block[]): boolean {
  return blocks.some((block) => block.type === 'code' || block.type === 'table');
}
