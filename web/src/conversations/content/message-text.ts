import { Closers, mathAt } from './inline.ts';

/** A piece of the person's own message: text as written, or math. */
export type MessageRun =
  { type: 'text'; text: string } | { type: 'math'; tex: string; display: boolean };

const isAlnum = (c: string | undefined): boolean => c !== undefined && /^[A-Za-z0-9]$/.test(c);

function displayAt(
  text: string,
  at: number,
  closers: Closers,
): { tex: string; end: number } | undefined {
  const closer = text.startsWith('$$', at) ? '$$' : text.startsWith('\\[', at) ? '\\]' : undefined;
  if (closer === undefined) {
    return undefined;
  }
  const close = closers.next(closer, at + 2);
  const tex = close < 0 ? '' : text.slice(at + 2, close).trim();
  return tex === '' ? undefined : { tex, end: close + 2 };
}

/**
 * Splits the person's message into text and math. Their text is not Markdown, so only math is
 * picked out, and a "$" right after a letter or digit (as in "US$5") never opens it.
 */
export function splitMessageMath(text: string): MessageRun[] {
  const runs: MessageRun[] = [];
  const closers = new Closers(text);
  let from = 0;
  const flush = (to: number): void => {
    if (to > from) {
      runs.push({ type: 'text', text: text.slice(from, to) });
    }
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c !== '$' && c !== '\\') {
      continue;
    }
    const display = displayAt(text, i, closers);
    if (display) {
      flush(i);
      runs.push({ type: 'math', tex: display.tex, display: true });
      from = display.end;
      i = display.end - 1;
      continue;
    }
    if (c === '$' && (isAlnum(text[i - 1]) || text[i - 1] === '\\')) {
      continue;
    }
    const inline = mathAt(text, i, closers);
    if (inline?.run.type === 'math') {
      flush(i);
      runs.push({ type: 'math', tex: inline.run.tex, display: false });
      from = inline.end;
      i = inline.end - 1;
    }
  }
  flush(text.length);
  return runs;
}

/** How much of a message a reply quotes. */
export const REPLY_QUOTE_LIMIT = 280;
/** How much of a selected passage (or a restored quote) is quoted. */
export const PASSAGE_QUOTE_LIMIT = 1500;

/** The message text that quotes `passage` above what the person wrote. */
export function quoteText(passage: string, body: string, limit: number): string {
  let quoted = passage
    .replace(/\r\n?/g, '\n')
    .trim()
    .replace(/\n{2,}/g, '\n');
  if (quoted === '') {
    return body;
  }
  if (quoted.length > limit) {
    quoted = `${quoted.slice(0, limit).trimEnd()}…`;
  }
  const lines = quoted.split('\n').map((line) => `> ${line}`);
  return `${lines.join('\n')}\n\n${body}`;
}

/** Splits a message into its leading quote and its body; the quote is empty when there is none. */
export function splitQuote(message: string): { quote: string; body: string } {
  const lines = message.split('\n');
  let count = 0;
  while (lines[count]?.startsWith('>')) {
    count++;
  }
  const gap = lines[count];
  const body = lines.slice(count + 1).join('\n');
  if (count === 0 || gap?.trim() !== '' || body.trim() === '') {
    return { quote: '', body: message };
  }
  const quote = lines
    .slice(0, count)
    .map((line) => line.replace(/^> ?/, ''))
    .join('\n');
  return { quote, body };
}
