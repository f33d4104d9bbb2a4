// Cuts a streaming spoken reply into sentences that can be synthesised one by
// one while the rest is still arriving. Text arrives in arbitrary pieces, so a
// tag, a sentence end or a sub/say-as element that is not complete yet makes
// the splitter wait for more instead of guessing.

import { stripSpeech } from '../conversations/hub/speech.ts';

const MAX = 600;
const COMMA_CUT_FROM = 300;
const ELEMENT_WAIT = 200;
// Elements whose content is read out as a unit and must never be split.
const WHOLE_ELEMENTS = new Set(['sub', 'say-as', 'phoneme', 'w']);
const VOICE_TAG = /<\/?voice\b[^>]*>/gi;
const ENDED = /[.?!](?:<\/[^>]*>|["'”’)\]])*\s*$/;

function isTagStart(text: string, at: number): boolean {
  const next = text[at + 1];
  return next === undefined || next === '/' || /[a-z]/i.test(next);
}

/** Cuts a too-long sentence after a clause mark when there is one late enough, else at a space. */
function cutLong(sentence: string): string[] {
  const out: string[] = [];
  let rest = sentence;
  while (rest.length > MAX) {
    const head = rest.slice(0, MAX);
    const clause = Math.max(head.lastIndexOf(', '), head.lastIndexOf('; '), head.lastIndexOf(': '));
    const space = head.lastIndexOf(' ');
    const cut = clause >= COMMA_CUT_FROM ? clause + 1 : space > 0 ? space : MAX;
    out.push(rest.slice(0, cut).trim());
    rest = rest.slice(cut).trim();
  }
  out.push(rest);
  return out;
}

/** The sentences of a piece of reply: voice tags gone, spacing collapsed, empty ones dropped. */
function finish(piece: string): string[] {
  const sentence = piece.replace(VOICE_TAG, '').replace(/\s+/g, ' ').trim();
  if (/^[\s\p{P}\p{S}]*$/u.test(stripSpeech(sentence))) {
    return [];
  }
  return cutLong(sentence);
}

/** Where the tag starting at `at` ends (the index after ">"), or undefined when it has not arrived. */
function tagEnd(text: string, at: number): number | undefined {
  const close = text.indexOf('>', at);
  return close < 0 ? undefined : close + 1;
}

/** Splits a reply as it streams in. */
export class SentenceSplitter {
  private buffer = '';

  /** Adds newly arrived text and returns the sentences that are now complete. */
  push(text: string): string[] {
    this.buffer += text.replace(/[*#`]/g, '');
    return this.split(false);
  }

  /** Returns everything left, split; the reply has ended. */
  flush(): string[] {
    return this.split(true);
  }

  /**
   * Returns what is buffered when it already ends like a sentence, for a reply
   * that pauses after a full stop with nothing following yet.
   */
  takeEnded(): string[] {
    return ENDED.test(this.buffer) ? this.split(true) : [];
  }

  /** The text not yet returned. */
  get pending(): string {
    return this.buffer;
  }

  private split(flush: boolean): string[] {
    const text = this.buffer;
    const out: string[] = [];
    let start = 0;
    let at = 0;
    const emit = (end: number): void => {
      out.push(...finish(text.slice(start, end)));
      start = end;
    };
    scan: while (at < text.length) {
      const char = text[at] ?? '';
      if (char === '<' && isTagStart(text, at)) {
        const end = tagEnd(text, at);
        if (end === undefined) {
          break scan;
        }
        const tag = text.slice(at, end);
        const name = /^<([a-z][\w:-]*)/i.exec(tag)?.[1]?.toLowerCase();
        if (name !== undefined && WHOLE_ELEMENTS.has(name) && !tag.endsWith('/>')) {
          const closing = text.toLowerCase().indexOf(`</${name}`, end);
          const closingEnd = closing < 0 ? undefined : tagEnd(text, closing);
          if (closingEnd !== undefined) {
            at = closingEnd;
            continue;
          }
          if (text.length - end < ELEMENT_WAIT) {
            break scan;
          }
        }
        at = end;
        continue;
      }
      if (char === '।' || char === '\n') {
        at += 1;
        emit(at);
        continue;
      }
      if (char === '.' || char === '?' || char === '!') {
        let after = at + 1;
        while (text.startsWith('</', after)) {
          const end = tagEnd(text, after);
          if (end === undefined) {
            break scan;
          }
          after = end;
        }
        if (after >= text.length) {
          break scan;
        }
        const listNumber =
          char === '.' && /^\d{1,3}$/.test(stripSpeech(text.slice(start, at)).trim());
        if (/\s/.test(text[after] ?? '') && !listNumber) {
          emit(after);
          at = after;
          continue;
        }
      }
      at += 1;
    }
    if (flush) {
      emit(text.length);
    } else {
      while (text.length - start > MAX) {
        const head = text.slice(start, start + MAX);
        if (head.lastIndexOf('<') > head.lastIndexOf('>')) {
          break;
        }
        const space = head.lastIndexOf(' ');
        emit(start + (space > 0 ? space : MAX));
      }
    }
    this.buffer = text.slice(start);
    return out;
  }
}
