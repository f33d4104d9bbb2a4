// Mentions in a group chat's composer: finding the query before the caret, the bots it offers and
// what picking one writes. No DOM and no framework, so the rules are tested as tables.

/** The longest text after "@" that still counts as a mention being typed. */
const MAX_QUERY = 30;
/** How many bots the list offers at most. */
export const MAX_CANDIDATES = 6;

/** A mention being typed: where its "@" stands and the text after it up to the caret. */
export interface MentionQuery {
  readonly at: number;
  readonly query: string;
}

/** The mention being typed before `caret`, if any. */
export function mentionQuery(text: string, caret: number): MentionQuery | undefined {
  const before = text.slice(0, caret);
  const at = before.lastIndexOf('@');
  if (at < 0 || (at > 0 && !/\s/.test(before.charAt(at - 1)))) {
    return undefined;
  }
  const query = before.slice(at + 1);
  if (query.length > MAX_QUERY || /[\r\n]/.test(query) || query.startsWith(' ')) {
    return undefined;
  }
  if (/\s\s/.test(query)) {
    return undefined;
  }
  return { at, query };
}

/** Bots whose names start with the query, then those that merely contain it; at most six. */
export function mentionCandidates<T extends { readonly name: string }>(
  bots: readonly T[],
  query: string,
): readonly T[] {
  if (query === '') {
    return bots.slice(0, MAX_CANDIDATES);
  }
  const q = query.toLowerCase();
  const starting = bots.filter((b) => b.name.toLowerCase().startsWith(q));
  // A query that ends in white space is a whole first word: only names that start with it.
  const containing = /\s$/.test(query)
    ? []
    : bots.filter((b) => !b.name.toLowerCase().startsWith(q) && b.name.toLowerCase().includes(q));
  return [...starting, ...containing].slice(0, MAX_CANDIDATES);
}

/** The text and caret after picking `name` for the mention typed at `mention.at` up to `caret`. */
export function pickMention(
  text: string,
  caret: number,
  mention: MentionQuery,
  name: string,
): { readonly text: string; readonly caret: number } {
  const inserted = `@${name} `;
  const after = text.slice(caret);
  const rest = after.startsWith(' ') ? after.slice(1) : after;
  return {
    text: text.slice(0, mention.at) + inserted + rest,
    caret: mention.at + inserted.length,
  };
}
