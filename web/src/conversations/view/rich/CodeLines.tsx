// Code drawn line by line as React spans; colours travel as style variables for both themes.
import { Fragment, type CSSProperties } from 'react';
import type { CodeToken } from './colouring.ts';
import { diffLineKind } from './diff-lines.ts';

function tokenStyle(token: CodeToken): CSSProperties | undefined {
  if (token.light === undefined && token.dark === undefined) {
    return undefined;
  }
  return {
    '--korvi-code-light': token.light,
    '--korvi-code-dark': token.dark,
  } as CSSProperties;
}

function tokenClass(token: CodeToken): string | undefined {
  const names = [
    token.italic === true ? 'korvi-code-italic' : '',
    token.bold === true ? 'korvi-code-bold' : '',
    token.underline === true ? 'korvi-code-underline' : '',
  ].filter((name) => name !== '');
  return names.length === 0 ? undefined : names.join(' ');
}

/** Props of {@link CodeLines}. */
export interface CodeLinesProps {
  readonly lines: readonly (readonly CodeToken[])[];
}

/** Lines of tokens; a token without colours is plain text. */
export function CodeLines({ lines }: CodeLinesProps) {
  return lines.map((line, index) => (
    <span key={index} className="korvi-code-line">
      {line.map((token) =>
        token.light === undefined && token.dark === undefined && tokenClass(token) === undefined ? (
          token.text
        ) : (
          <span
            key={token.offset}
            className={tokenClass(token)}
            style={tokenStyle(token)}
            data-coloured=""
          >
            {token.text}
          </span>
        ),
      )}
      {index < lines.length - 1 && '\n'}
    </span>
  ));
}

/** Props of {@link DiffLines}. */
export interface DiffLinesProps {
  readonly text: string;
}

/** A diff coloured by whole lines: file headers, added, removed, hunks and unchanged lines. */
export function DiffLines({ text }: DiffLinesProps) {
  const lines = text.split('\n');
  // The line break sits outside each line's box so that the boxes can span the block's width.
  return lines.map((line, index) => (
    <Fragment key={index}>
      <span className={`korvi-code-line korvi-diff-${diffLineKind(line)}`}>{line}</span>
      {index < lines.length - 1 && '\n'}
    </Fragment>
  ));
}
