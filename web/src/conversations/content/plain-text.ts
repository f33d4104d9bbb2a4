import type { Block, InlineRun, ListItem } from './types.ts';

/** The readable text of inline runs: labels for links, TeX for math. */
export function runsText(runs: readonly InlineRun[]): string {
  let out = '';
  for (const run of runs) {
    switch (run.type) {
      case 'bold':
      case 'italic':
        out += runsText(run.children);
        break;
      case 'math':
        out += run.tex;
        break;
      default:
        out += run.text;
    }
  }
  return out;
}

const linesText = (lines: readonly InlineRun[][]): string => lines.map(runsText).join('\n');

function listLines(
  items: readonly ListItem[],
  ordered: boolean,
  start: number,
  depth: number,
): string[] {
  const out: string[] = [];
  items.forEach((item, index) => {
    const mark = ordered ? `${start + index}.` : '-';
    const task = item.checked === undefined ? '' : item.checked ? '[x] ' : '[ ] ';
    out.push(`${'  '.repeat(depth)}${mark} ${task}${runsText(item.content)}`);
    for (const child of item.children) {
      if (child.type === 'list') {
        out.push(...listLines(child.items, child.ordered, child.start, depth + 1));
      } else {
        out.push(blockText(child));
      }
    }
  });
  return out;
}

function blockText(block: Block): string {
  switch (block.type) {
    case 'heading':
      return runsText(block.content);
    case 'paragraph':
    case 'quote':
    case 'callout':
      return linesText(block.lines);
    case 'code':
      return block.text;
    case 'math':
      return block.tex;
    case 'rule':
      return '---';
    case 'table':
      return [block.header, ...block.rows]
        .map((cells) => cells.map(runsText).join('\t'))
        .join('\n');
    case 'list':
      return listLines(block.items, block.ordered, block.start, 0).join('\n');
  }
}

/** The plain-text form of parsed blocks, as copied or quoted. */
export function plainText(blocks: readonly Block[]): string {
  return blocks.map(blockText).join('\n\n');
}
