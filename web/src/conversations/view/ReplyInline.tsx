// Inline runs of a reply drawn as React elements: text is always text, never markup.
import type { MouseEvent } from 'react';
import { safeHref, type InlineRun } from '../content/index.ts';
import { openLinkOffering } from '../../shell-bridge/link-banner.ts';
import { MathTex } from './rich/MathTex.tsx';

/** Props of {@link ReplyLink}. */
export interface ReplyLinkProps {
  readonly text: string;
  readonly target: string;
}

/**
 * A link of a reply. Only targets that pass the scheme check get an address; any click opens the
 * system browser and never navigates the page itself.
 */
export function ReplyLink({ text, target }: ReplyLinkProps) {
  const href = safeHref(target);
  if (href === undefined) {
    return <span className="korvi-reply-link-text">{text}</span>;
  }
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    void openLinkOffering(href);
  };
  const middle = (event: MouseEvent<HTMLAnchorElement>) => {
    // A middle click would otherwise open the address inside the web view.
    event.preventDefault();
    if (event.button === 1) {
      void openLinkOffering(href);
    }
  };
  return (
    <a href={href} rel="noopener noreferrer" onClick={open} onAuxClick={middle}>
      {text}
    </a>
  );
}

/** Props of {@link ReplyInline}. */
export interface ReplyInlineProps {
  readonly runs: readonly InlineRun[];
}

/** A line of inline runs. */
export function ReplyInline({ runs }: ReplyInlineProps) {
  return runs.map((run, index) => {
    switch (run.type) {
      case 'text':
        return run.text;
      case 'code':
        return <code key={index}>{run.text}</code>;
      case 'math':
        return <MathTex key={index} tex={run.tex} display={false} />;
      case 'bold':
        return (
          <strong key={index}>
            <ReplyInline runs={run.children} />
          </strong>
        );
      case 'italic':
        return (
          <em key={index}>
            <ReplyInline runs={run.children} />
          </em>
        );
      case 'link':
        return <ReplyLink key={index} text={run.text} target={run.href} />;
      default:
        return null;
    }
  });
}
