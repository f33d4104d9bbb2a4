import { blockAt } from './blocks.ts';
import { CLOSER_BRACKET, CLOSER_DOLLARS, LineReader, closersIn } from './lines.ts';
import type { Block } from './types.ts';

/** A block read from a run of lines, with what it depended on. */
interface Entry {
  block: Block | null;
  start: number;
  end: number;
  /** Closers whose absence (up to the end of the text) this block relied on. */
  missed: number;
}

const normalise = (text: string): string => text.replace(/\r\n?/g, '\n');

/**
 * Parses reply text that grows while it streams. Blocks that can no longer change are kept and
 * reused (same objects), so each new piece costs about the size of the last block.
 */
export class ContentParser {
  private lines: string[] = [''];
  private raw = '';
  private endsWithCr = false;
  /** Blocks that later text cannot change, in order. */
  private done: Entry[] = [];
  private doneBlocks: Block[] = [];
  /** The first finished entry that relied on each missing closer, by closer bit. */
  private firstMissed = new Map<number, number>();
  private tail: Entry[] = [];
  private cached: Block[] | undefined;

  /** The text fed so far (line ends as given). */
  get text(): string {
    return this.raw;
  }

  /** Adds the next piece of the reply. */
  append(delta: string): this {
    if (delta === '') {
      return this;
    }
    this.raw += delta;
    let piece = delta;
    // A CR LF pair split across two pieces is one line end; the CR already made it.
    if (this.endsWithCr && piece.startsWith('\n')) {
      piece = piece.slice(1);
    }
    this.endsWithCr = delta.endsWith('\r');
    const parts = normalise(piece).split('\n');
    const changedFrom = this.lines.length - 1;
    this.lines[changedFrom] = (this.lines[changedFrom] ?? '') + (parts[0] ?? '');
    for (let k = 1; k < parts.length; k++) {
      this.lines.push(parts[k] ?? '');
    }
    this.forgetMissedClosers(changedFrom);
    this.reparse();
    return this;
  }

  /** Takes the whole text so far: appends when it extends what was fed, else starts over. */
  update(text: string): this {
    if (text.length >= this.raw.length && text.startsWith(this.raw)) {
      return this.append(text.slice(this.raw.length));
    }
    this.reset();
    return this.append(text);
  }

  /** Forgets everything fed so far. */
  reset(): void {
    this.lines = [''];
    this.raw = '';
    this.endsWithCr = false;
    this.done = [];
    this.doneBlocks = [];
    this.firstMissed.clear();
    this.tail = [];
    this.cached = undefined;
  }

  /** The blocks of the text so far; finished blocks keep their identity between calls. */
  blocks(): Block[] {
    if (!this.cached) {
      const all = this.doneBlocks.slice();
      for (const entry of this.tail) {
        if (entry.block) {
          all.push(entry.block);
        }
      }
      // A rule at the very end is dropped; it comes back if text follows it.
      if (all[all.length - 1]?.type === 'rule') {
        all.pop();
      }
      this.cached = all;
    }
    return this.cached;
  }

  /** A new closer line makes finished blocks that looked for one and missed it stale. */
  private forgetMissedClosers(changedFrom: number): void {
    let closers = 0;
    for (let i = changedFrom; i < this.lines.length; i++) {
      closers |= closersIn(this.lines[i] ?? '');
    }
    let cut = this.done.length;
    for (const bit of [CLOSER_DOLLARS, CLOSER_BRACKET]) {
      const first = this.firstMissed.get(bit);
      if (closers & bit && first !== undefined) {
        cut = Math.min(cut, first);
      }
    }
    if (cut < this.done.length) {
      this.done.length = cut;
      this.doneBlocks = this.done.flatMap((entry) => (entry.block ? [entry.block] : []));
      for (const [bit, first] of this.firstMissed) {
        if (first >= cut) {
          this.firstMissed.delete(bit);
        }
      }
    }
  }

  private reparse(): void {
    const reader = new LineReader(this.lines);
    // Only lines followed by a line end are settled; the last line may still grow.
    const settled = this.lines.length - 1;
    let i = this.done.at(-1)?.end ?? 0;
    let afterRule = this.doneBlocks.length === 0 || this.doneBlocks.at(-1)?.type === 'rule';
    let finished = true;
    this.tail = [];
    while (i < reader.count) {
      reader.reset();
      const step = blockAt(reader, i, afterRule);
      const entry: Entry = {
        block: step.block,
        start: i,
        end: step.end,
        missed: reader.missedClosers,
      };
      finished &&= reader.furthest < settled && step.end <= settled;
      if (finished) {
        this.settle(entry);
      } else {
        this.tail.push(entry);
      }
      if (step.block) {
        afterRule = step.block.type === 'rule';
      }
      i = Math.max(step.end, i + 1);
    }
    this.cached = undefined;
  }

  private settle(entry: Entry): void {
    const index = this.done.length;
    this.done.push(entry);
    if (entry.block) {
      this.doneBlocks.push(entry.block);
    }
    for (const bit of [CLOSER_DOLLARS, CLOSER_BRACKET]) {
      if (entry.missed & bit && !this.firstMissed.has(bit)) {
        this.firstMissed.set(bit, index);
      }
    }
  }
}

/** Parses a complete reply or page text into blocks. */
export function parseBlocks(text: string): Block[] {
  return new ContentParser().append(text).blocks();
}
